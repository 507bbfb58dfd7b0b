// Which display the process shows its windows on, chosen from the environment: an X server
// when DISPLAY names one, the in-memory headless screen when PLATFORM_DISPLAY is "headless"
// (process tests of an interactive console without a server), else none: a headless screen
// that counts as no display, so the console is not interactive.
#pragma once

#include <functional>
#include <memory>

#include "platform/display.h"

namespace platform {

enum class DisplayKind { kNone, kHeadless, kX11 };

// The display the environment asks for; `getenv` answers a variable's value or null.
DisplayKind ChooseDisplayKind(const std::function<const char*(const char*)>& getenv);

// A connection to the X server that `name` names (the value of DISPLAY); null when none
// answers, or when this build has no X11 display.
std::unique_ptr<Display> OpenServerDisplay(const char* name);

}  // namespace platform
