// OpenInputDesktop and CloseDesktop: a desktop handle when the host says the input desktop can
// be opened (a display is reachable and the session is not locked).
#include "platform/input_desktop.h"

#include "kernel/handle_table.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"

namespace {

class DesktopObject : public platform::KernelObject {};

}  // namespace

HDESK OpenInputDesktop(DWORD, BOOL, ACCESS_MASK) {
  if (!platform::CurrentHost().InputDesktopOpenable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return reinterpret_cast<HDESK>(platform::InsertHandle(std::make_unique<DesktopObject>()));
}

BOOL CloseDesktop(HDESK hDesktop) {
  HANDLE handle = reinterpret_cast<HANDLE>(hDesktop);
  if (platform::LookupHandleAs<DesktopObject>(handle) == nullptr ||
      !platform::RemoveHandle(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
