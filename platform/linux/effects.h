// How the Linux host carries out a power action when it is allowed to: the logind method for
// each effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

// Whether PLATFORM_REAL_POWER_ACTIONS is "1".
bool RealPowerActionsAllowed();

// The method of logind's manager that carries out an effect ("Suspend", "Hibernate",
// "PowerOff"); empty for effects that are only ever reported.
std::optional<std::string> LogindMethodFor(const Effect& effect);

}  // namespace platform
