// How the Linux host reads the power source and the power-button policy, with the machine's
// files under a given root.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// ACLineStatus from the supplies in sys/class/power_supply: 1 when a supply of type "Mains"
// is online, 0 when there are mains supplies and all of them are offline, 255 when there is no
// mains supply (or none says whether it is online).
BYTE ReadAcLineStatus(const std::filesystem::path& root);

// The POWER_ACTION that stands for a logind HandlePowerKey= value; empty for a value logind
// does not know.
std::optional<BYTE> PowerActionFromLogind(std::string_view handleAction);

// Applies one logind configuration file: every valid HandlePowerKey= in its [Login] section
// replaces *action.
void ApplyLogindConfig(std::string_view text, BYTE* action);

// The power-button action logind is configured with: etc/systemd/logind.conf, then the files
// etc/systemd/logind.conf.d/*.conf in the order of their names, the last setting read winning;
// poweroff when none sets it.
BYTE ReadPowerKeyAction(const std::filesystem::path& root);

}  // namespace platform
