// SetSuspendState: sleep or hibernation, reported to the host. The call returns once the
// machine is running again.
#include "platform/host.h"
#include "platform/power.h"

BOOLEAN SetSuspendState(BOOLEAN bHibernate, BOOLEAN bForce, BOOLEAN bWakeupEventsDisabled) {
  platform::CurrentHost().Perform(
      platform::Effect{"SetSuspendState", {bHibernate, bForce, bWakeupEventsDisabled}});
  return TRUE;
}
