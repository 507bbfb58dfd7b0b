// The process's kernel handle table: every HANDLE the stand-in hands out (mutexes, device
// files, tokens, desktops, device lists) names one KernelObject here. Handles are multiples of
// 4 starting at 4, as on the platform, so they never collide with null, the current-process
// pseudo-handle or INVALID_HANDLE_VALUE.
#pragma once

#include <memory>

#include "platform/win_types.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Takes ownership of the object and returns its new handle.
HANDLE InsertHandle(std::unique_ptr<KernelObject> object);

// The object a handle names, or null for a handle that is not open.
KernelObject* LookupHandle(HANDLE handle);

template <typename T>
T* LookupHandleAs(HANDLE handle) {
  return dynamic_cast<T*>(LookupHandle(handle));
}

// Removes the handle and destroys its object; false when the handle is not open.
bool RemoveHandle(HANDLE handle);

// Number of open handles, for tests that check nothing is left open.
std::size_t OpenHandleCount();

}  // namespace platform
