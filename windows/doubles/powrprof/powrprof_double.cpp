// powrprof.dll for the Wine test prefix: answers the power button's action on mains and on
// battery from power.ini (common/double_files.h), and records every SetSuspendState call in
// suspend.log without suspending anything. Wine's own GetCurrentPowerPolicies fails and leaves
// its structures as they were, so a program would never see a policy without this.
#include <windows.h>
// powrprof.h after windows.h, which it needs.
#include <powrprof.h>

#include <cstdio>

#include "common/double_files.h"

namespace {

constexpr wchar_t kPowerFile[] = L"power.ini";
constexpr wchar_t kSuspendRecord[] = L"suspend.log";
constexpr int kNoAction = -1;

// The action the file gives for one power source; false when it gives none.
bool ReadAction(const wchar_t* source, POWER_ACTION* action) {
  wchar_t path[MAX_PATH];
  doubles::FreshProfilePath(kPowerFile, path);
  int value = static_cast<int>(GetPrivateProfileIntW(L"PowerButton", source, kNoAction, path));
  if (value < PowerActionNone || value > PowerActionWarmEject) return false;
  *action = static_cast<POWER_ACTION>(value);
  return true;
}

}  // namespace

extern "C" BOOLEAN WINAPI GetCurrentPowerPolicies(PGLOBAL_POWER_POLICY global,
                                                  PPOWER_POLICY policy) {
  if (global == nullptr || policy == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  POWER_ACTION onMains;
  POWER_ACTION onBattery;
  if (!ReadAction(L"AC", &onMains) || !ReadAction(L"DC", &onBattery)) {
    // As Wine's own does: fail and leave the structures as they were.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  *global = GLOBAL_POWER_POLICY{};
  *policy = POWER_POLICY{};
  global->user.Revision = 1;
  global->mach.Revision = 1;
  policy->user.Revision = 1;
  policy->mach.Revision = 1;
  global->user.PowerButtonAc.Action = onMains;
  global->user.PowerButtonDc.Action = onBattery;
  return TRUE;
}

extern "C" BOOLEAN WINAPI SetSuspendState(BOOLEAN hibernate, BOOLEAN force,
                                          BOOLEAN wakeupEventsDisabled) {
  char line[64];
  std::snprintf(line, sizeof line, "SetSuspendState(%d, %d, %d)", hibernate, force,
                wakeupEventsDisabled);
  if (!doubles::AppendLine(kSuspendRecord, line)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
