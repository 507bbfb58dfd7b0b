// How the Linux host reads the power source and the power-button policy, with the machine's
// files under a given root.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/power.h"

namespace platform {

// SYSTEM_POWER_STATUS from the supplies in sys/class/power_supply:
//  - ACLineStatus: with supplies of type "Mains", 1 when one is online, 0 when all say they are
//    offline, 255 when none says; without a mains supply, 1 when there is no system battery
//    (a desktop), else from the batteries' status: 0 when all discharge, 1 when any charges,
//    is full or is not charging, 255 otherwise.
//  - BatteryFlag: 128 without a system battery; else high (> 66 %), low (< 33 %) or critical
//    (< 5 %), plus charging when a battery charges; 255 when the charge is unknown.
//  - BatteryLifePercent: the batteries' energy (or charge) now over full, else their capacity.
//  - BatteryLifeTime and BatteryFullLifeTime: only on battery, from the energy (or charge) and
//    the present drain; unknown otherwise.
// A system battery is a supply of type "Battery" that is present and does not power only a
// device (scope "Device", as a wireless mouse's).
SYSTEM_POWER_STATUS ReadPowerStatus(const std::filesystem::path& root);

// The POWER_ACTION that stands for a logind HandlePowerKey= value; empty for a value logind
// does not know.
std::optional<POWER_ACTION> PowerActionFromLogind(std::string_view handleAction);

// Applies one logind configuration file: every valid HandlePowerKey= in its [Login] section
// replaces *action.
void ApplyLogindConfig(std::string_view text, POWER_ACTION* action);

// The power-button action logind's configuration files give, read as logind reads them: the
// main file etc/systemd/logind.conf (or usr/lib/systemd/logind.conf when etc has none), then
// the *.conf drop-ins of logind.conf.d under etc/systemd, run/systemd, usr/local/lib/systemd
// and usr/lib/systemd in the order of their names, a drop-in hiding those of the same name in
// later folders; the last setting read wins, poweroff when none sets it.
POWER_ACTION ReadPowerKeyAction(const std::filesystem::path& root);

}  // namespace platform
