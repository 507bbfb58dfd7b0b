// How the Linux host carries out a power action when it is allowed to: the fixed systemctl
// command for each effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

// Whether PLATFORM_REAL_POWER_ACTIONS is "1".
bool RealPowerActionsAllowed();

// The systemctl verb that carries out an effect ("suspend", "hibernate", "poweroff"); empty for
// effects that are only ever reported.
std::optional<std::string> SystemctlVerbFor(const Effect& effect);

}  // namespace platform
