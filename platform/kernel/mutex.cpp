// CreateMutexW and OpenMutexW over the session's named objects.
#include <pthread.h>

#include <optional>

#include "kernel/handle_table.h"
#include "kernel/mutex_object.h"
#include "kernel/named_objects.h"
#include "kernel/utf.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_mutex.h"

namespace platform {
namespace {

// A mutex handle pairs a hold on a session-wide name with a note of which thread owns it. Creating
// and opening both check the name, take the hold through the named-object calls and wrap it in a
// table entry; closing the handle destroys the entry and with it the hold. This text becomes the
// suffix of the lock file's name, so a mutex called "app" uses "app.mutex", apart from other
// kinds.
constexpr char kMutexKind[] = "mutex";

// Each handle has its own object and hold, even for one name opened twice in a process, so the
// name lasts until the last holder is gone.
class MutexObject : public KernelObject {
 public:
  MutexObject(std::unique_ptr<NamedObjectHold> hold, bool ownedByCaller) : m_hold(std::move(hold)) {
    if (ownedByCaller) m_owner = pthread_self();
  }

  bool OwnedBy(pthread_t thread) const {
    // An empty owner matches no thread. pthread_t is opaque, hence pthread_equal rather than ==.
    return m_owner.has_value() && pthread_equal(*m_owner, thread) != 0;
  }

 private:
  std::unique_ptr<NamedObjectHold> m_hold;  // null for an unnamed mutex
  std::optional<pthread_t> m_owner;
};

}  // namespace

bool MutexOwnedByCurrentThread(HANDLE mutex) {
  auto* object = LookupHandleAs<MutexObject>(mutex);
  return object != nullptr && object->OwnedBy(pthread_self());
}

}  // namespace platform

using platform::MutexObject;

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  if (lpName == nullptr || *lpName == u'\0') {
    // Cleared because callers read the last error even after success, to tell a new mutex from an
    // existing one.
    SetLastError(ERROR_SUCCESS);
    return platform::InsertHandle(std::make_unique<MutexObject>(nullptr, bInitialOwner != FALSE));
  }
  std::u16string_view name(lpName, platform::WideLength(lpName));
  // Counted in UTF-16 units without the terminator; exactly MAX_PATH units still pass.
  if (name.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  bool created = false;
  DWORD error = ERROR_SUCCESS;
  auto hold = platform::CreateNamedObject(platform::CurrentHost().NamedObjectDir(), name,
                                          platform::kMutexKind, &created, &error);
  if (hold == nullptr) {
    SetLastError(error);
    return nullptr;
  }
  // Only the creator can become the initial owner; someone who joins an existing mutex is told
  // so through the last error.
  HANDLE handle = platform::InsertHandle(
      std::make_unique<MutexObject>(std::move(hold), created && bInitialOwner != FALSE));
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  if (lpName == nullptr || *lpName == u'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string_view name(lpName, platform::WideLength(lpName));
  if (name.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  // Fails with ERROR_FILE_NOT_FOUND when nobody holds the name, even if a lock file was left
  // behind.
  auto hold = platform::OpenNamedObject(platform::CurrentHost().NamedObjectDir(), name,
                                        platform::kMutexKind, &error);
  if (hold == nullptr) {
    SetLastError(error);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  // Opening never makes the caller the owner.
  return platform::InsertHandle(std::make_unique<MutexObject>(std::move(hold), false));
}
