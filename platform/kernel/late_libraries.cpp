// Opening shared libraries by soname and finding functions in them (dlopen, dlsym).
#include "kernel/late_libraries.h"

#include <dlfcn.h>

namespace platform {

// Loading is all or nothing: the first failure stores its message, closes what was opened and
// stops, so the handle list ends up complete or empty.
LateLibraries::LateLibraries(std::initializer_list<const char*> sonames) {
  for (const char* soname : sonames) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // Copied before CloseAll, since dlclose can replace the pending message.
      m_error = dlerror();
      CloseAll();
      return;
    }
    m_handles.push_back(handle);
  }
}

LateLibraries::~LateLibraries() {
  if (!m_keep) CloseAll();
}

void* LateLibraries::Find(const char* name) const {
  for (void* handle : m_handles) {
    if (void* function = dlsym(handle, name)) return function;
  }
  return nullptr;
}

void LateLibraries::CloseAll() {
  for (void* handle : m_handles) dlclose(handle);
  m_handles.clear();
}

}  // namespace platform
