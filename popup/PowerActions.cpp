// Carrying out a choice: the popup hides, the system sleeps, hibernates or powers off (or
// nothing happens), and the option dialog ends, which closes the backdrop as well.
#include "popup/PowerActions.h"

#include "popup/CFDlg.h"

namespace {

// A planned power-off for an operating-system upgrade, forced: applications are not asked.
constexpr UINT kPowerOffFlags = EWX_POWEROFF | EWX_FORCE;
constexpr DWORD kPowerOffReason =
    SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM | SHTDN_REASON_MINOR_UPGRADE;

}  // namespace

bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return false;
  }
  TOKEN_PRIVILEGES privileges{};
  LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  // The adjustment succeeds also for a token without the privilege; only the last error tells
  // (ERROR_NOT_ALL_ASSIGNED).
  const bool enabled = GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return enabled;
}

void CFDlg::PerformAction(MenuChoice choice) {
  // Hidden first, so the popup is not on screen while the system suspends and does not come
  // back on resume.
  ShowWindow(SW_HIDE);
  if (CWnd* backdrop = GetParent(); backdrop != nullptr) backdrop->ShowWindow(SW_HIDE);

  switch (choice) {
    case kChoiceSleep:
      // Returns once the machine has resumed.
      SetSuspendState(FALSE, FALSE, FALSE);
      break;
    case kChoiceHibernate:
      SetSuspendState(TRUE, FALSE, FALSE);
      break;
    case kChoiceShutDown:
      if (EnableShutdownPrivilege()) ExitWindowsEx(kPowerOffFlags, kPowerOffReason);
      break;
    default:
      break;
  }
  OnOK();
}
