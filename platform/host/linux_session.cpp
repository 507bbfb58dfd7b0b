// The Linux host's console session and input desktop.
#include "host/linux_host.h"

namespace platform {

DWORD LinuxHost::ActiveConsoleSessionId() { return 1; }

std::optional<DWORD> LinuxHost::SessionConnectState(DWORD) { return std::nullopt; }

bool LinuxHost::InputDesktopOpenable() { return false; }

}  // namespace platform
