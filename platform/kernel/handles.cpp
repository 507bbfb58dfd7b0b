// The handle table, the per-thread last error and CloseHandle.
#include <map>
#include <mutex>

#include "kernel/handle_table.h"
#include "platform/kernel_handles.h"

namespace platform {
namespace {

// One process-wide table, guarded by a single mutex, owns the objects behind the handles:
// insertion moves an object in, lookup lends a plain pointer, and removal destroys it. CloseHandle
// is removal plus a last-error code. The last error is kept per thread, so it needs no lock.
struct Table {
  std::mutex lock;
  std::map<UINT_PTR, std::unique_ptr<KernelObject>> objects;
  UINT_PTR next = 4;
};

Table& TheTable() {
  static Table table;
  return table;
}

thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

HANDLE InsertHandle(std::unique_ptr<KernelObject> object) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  UINT_PTR value = t.next;
  // Values only go up (4, 8, 12), so a closed handle's number is not given to a later object.
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

// The table keeps ownership: the pointer is good only until the handle is removed, and the lock
// covers just the search.
KernelObject* LookupHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

bool RemoveHandle(HANDLE handle) {
  // Declared outside the inner block so that an object's destructor can use the table without
  // blocking on its non-recursive mutex.
  std::unique_ptr<KernelObject> doomed;
  {
    Table& t = TheTable();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  return true;  // The object is destroyed outside the table's lock.
}

std::size_t OpenHandleCount() {
  Table& t = TheTable();
  std::lock_guard guard(t.lock);
  return t.objects.size();
}

}  // namespace platform

DWORD GetLastError() {
  return platform::t_lastError;
}

void SetLastError(DWORD error) {
  platform::t_lastError = error;
}

BOOL CloseHandle(HANDLE handle) {
  if (!platform::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

HANDLE GetCurrentProcess() {
  return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}
