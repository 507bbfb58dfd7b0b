// Power broadcasts: the status last seen, compared after each wait of the message loop, and the
// broadcast of a change to the top-level windows.
//
// What counts as a change, as the platform broadcasts PBT_APMPOWERSTATUSCHANGE: the line status
// (mains, battery, unknown), and the battery entering or leaving its low or critical level.
// Each change is broadcast once; a status that cannot be read is no change. The message is
// sent to each top-level window (owned ones too; children never) from inside the thread's
// message retrieval, where a thread receives messages that other threads send it, so the
// handlers run at the loop's safe point and never from within the host's wait.
#include "user/power_broadcast.h"

#include <optional>
#include <vector>

#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct Watch {
  bool on = false;
  std::optional<SYSTEM_POWER_STATUS> last;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

// The battery's level as the broadcast follows it: 2 critical, 1 low, 0 neither (or unknown).
int BatteryLevel(const SYSTEM_POWER_STATUS& status) {
  if (status.BatteryFlag == BATTERY_FLAG_UNKNOWN) return 0;
  if (status.BatteryFlag & BATTERY_FLAG_CRITICAL) return 2;
  if (status.BatteryFlag & BATTERY_FLAG_LOW) return 1;
  return 0;
}

bool Differs(const SYSTEM_POWER_STATUS& a, const SYSTEM_POWER_STATUS& b) {
  return a.ACLineStatus != b.ACLineStatus || BatteryLevel(a) != BatteryLevel(b);
}

}  // namespace

void TopLevelWindowsChanged() {
  Watch& watch = TheWatch();
  const bool wanted = !TopLevelWindows().empty();
  if (wanted == watch.on) return;
  watch.on = wanted;
  if (wanted) {
    // Watching first, so that a change between the reading and the watch is not lost.
    CurrentHost().StartPowerWatch();
    watch.last = CurrentHost().PowerStatus();
  } else {
    CurrentHost().StopPowerWatch();
    watch.last.reset();
  }
}

PowerWakeSources PreparePowerWait() {
  if (!TheWatch().on) return {};
  return CurrentHost().PowerWake();
}

void BroadcastPowerChange() {
  Watch& watch = TheWatch();
  if (!watch.on || !CurrentHost().PowerStatusMayHaveChanged()) return;
  const std::optional<SYSTEM_POWER_STATUS> now = CurrentHost().PowerStatus();
  if (!now) return;
  const bool changed = watch.last && Differs(*watch.last, *now);
  watch.last = now;
  if (!changed) return;
  // The list is copied: a handler may create or destroy windows.
  const std::vector<HWND> tops = TopLevelWindows();
  for (HWND top : tops) {
    if (Find(top) != nullptr) SendMessageW(top, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
  }
}

}  // namespace platform::user
