// A machine folder (PLATFORM_ROOT) as Quillon reads it: the WMI-mapped utility device, mains
// power, logind's power-key action, and an active local log-on session of the process's own.
#pragma once

#include <string>

#include "harness/machine/sim_instance.h"

namespace harness {

class FakeMachine : public TempDir {
 public:
  // `powerKey` as logind.conf's HandlePowerKey spells it (suspend, hibernate, poweroff ...).
  explicit FakeMachine(const std::string& powerKey) {
    Write("sys/bus/acpi/devices/PNP0C14:00/hid", "PNP0C14\n");
    Write("sys/bus/acpi/devices/PNP0C14:00/uid", "QVN\n");
    Write("sys/class/power_supply/AC/type", "Mains\n");
    Write("sys/class/power_supply/AC/online", "1\n");
    Write("etc/systemd/logind.conf", "[Login]\nHandlePowerKey=" + powerKey + "\n");
    Write("proc/self/sessionid", "7");
    Write("run/systemd/sessions/7", "STATE=active\nREMOTE=no\n");
  }
};

}  // namespace harness
