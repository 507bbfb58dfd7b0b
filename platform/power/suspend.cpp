// SetSuspendState: sleep or hibernation, reported to the host. The call returns once the
// machine is running again; it fails with the host's error when the host could not carry it out.
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

BOOLEAN SetSuspendState(BOOLEAN bHibernate, BOOLEAN bForce, BOOLEAN bWakeupEventsDisabled) {
  const DWORD error = platform::CurrentHost().Perform(
      platform::Effect{"SetSuspendState", {bHibernate, bForce, bWakeupEventsDisabled}});
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}
