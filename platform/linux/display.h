// Which display the Linux host shows windows on: an X server when DISPLAY names one that
// answers, the in-memory headless screen when PLATFORM_DISPLAY is "headless" (process tests of
// an interactive console without a server), else none: a headless screen that counts as no
// display, so the console is not interactive.
#pragma once

#include <functional>

namespace platform {

enum class DisplayKind { kNone, kHeadless, kX11 };

// The display the environment asks for; `getenv` answers a variable's value or null.
DisplayKind ChooseDisplayKind(const std::function<const char*(const char*)>& getenv);

}  // namespace platform
