// Power broadcasts: the window system watches the host's power status while the process has a
// top-level window and sends WM_POWERBROADCAST with PBT_APMPOWERSTATUSCHANGE to every top-level
// window once per change.
#pragma once

#include "platform/host.h"

namespace platform::user {

// Called whenever a top-level window appears or goes: the watch starts with the first (the
// status it compares with is read then) and stops after the last.
void TopLevelWindowsChanged();

// Before the message loop's wait: what the wait must also include (nothing while unwatched).
PowerWakeSources PreparePowerWait();
// After the wait: reads the status when the host says it may have changed and broadcasts when
// it differs from the one last seen.
void BroadcastPowerChange();

}  // namespace platform::user
