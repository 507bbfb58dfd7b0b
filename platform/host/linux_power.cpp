// The Linux host's power source, power-button policy and shutdown privilege.
#include "host/linux_host.h"

namespace platform {

std::optional<BYTE> LinuxHost::AcLineStatus() { return 255; }

std::optional<PowerButtonPolicy> LinuxHost::PowerButtonActions() { return PowerButtonPolicy{}; }

bool LinuxHost::HoldsShutdownPrivilege() { return true; }

}  // namespace platform
