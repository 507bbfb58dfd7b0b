// Prints what the platform stand-in sees of this machine through the Linux host.
#include <cstdio>
#include <iterator>

#include "platform/host.h"

int main() {
  platform::Host& host = platform::CurrentHost();
  auto power = host.PowerStatus();
  auto policy = host.PowerButtonActions();
  std::printf("File root:            %s\n", host.FileRoot().c_str());
  if (power) {
    std::printf("AC line status:       %d\n", power->ACLineStatus);
    if (power->BatteryFlag == BATTERY_FLAG_NO_BATTERY) {
      std::printf("Battery:              none (flag 128)\n");
    } else {
      // 255 and 0xFFFFFFFF stand for "unknown".
      std::printf("Battery:              flag %d, %d %%, %d s left of %d s\n", power->BatteryFlag,
                  power->BatteryLifePercent, static_cast<int>(power->BatteryLifeTime),
                  static_cast<int>(power->BatteryFullLifeTime));
    }
  } else {
    std::printf("AC line status:       (unreadable)\n");
  }
  if (policy) {
    std::printf("Power button action:  mains %d, battery %d\n", policy->onMains, policy->onBattery);
  } else {
    std::printf("Power button action:  (policy unreadable)\n");
  }
  std::printf("Interface language:   0x%04x\n", host.UiLanguage());

  // The console check the popup makes: which session, its state, and the input desktop.
  static const char* const kStates[] = {"active",       "connected", "connect query", "shadow",
                                        "disconnected", "idle",      "listen",        "reset",
                                        "down",         "init"};
  DWORD session = host.ActiveConsoleSessionId();
  auto state = host.SessionConnectState(session);
  if (session == 0xFFFFFFFF) {
    std::printf("Console session:      none\n");
  } else {
    std::printf("Console session:      %u\n", session);
  }
  if (state && *state < std::size(kStates)) {
    std::printf("Console state:        %s\n", kStates[*state]);
  } else {
    std::printf("Console state:        (query fails)\n");
  }
  bool desktop = host.InputDesktopOpenable();
  std::printf("Input desktop:        %s\n", desktop ? "openable" : "not openable");
  std::printf("Console interactive:  %s\n", state == DWORD{0} && desktop ? "yes" : "no");
  std::printf("Shutdown privilege:   %s\n", host.HoldsShutdownPrivilege() ? "held" : "not held");
  std::printf("Named objects in:     %s\n", host.NamedObjectDir().c_str());
  return 0;
}
