// ExitWindowsEx: log-off, shutdown, restart or power-off, reported to the host. Everything but
// a log-off needs the shutdown privilege enabled in the process token, as on the platform. The
// call fails with the host's error when the host could not carry it out.
#include "advapi/token_state.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

BOOL ExitWindowsEx(UINT uFlags, DWORD dwReason) {
  constexpr UINT kNeedsPrivilege = EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF;
  if ((uFlags & kNeedsPrivilege) != 0 && !platform::ShutdownPrivilegeEnabled()) {
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
  }
  const DWORD error =
      platform::CurrentHost().Perform(platform::Effect{"ExitWindowsEx", {uFlags, dwReason}});
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
