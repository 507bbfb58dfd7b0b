// The Linux host's system devices and device files.
#include "host/linux_host.h"

namespace platform {

bool LinuxHost::Is64BitKernel() { return sizeof(void*) == 8; }

std::optional<std::vector<DeviceRecord>> LinuxHost::SystemDevices() { return std::nullopt; }

std::unique_ptr<DeviceEndpoint> LinuxHost::OpenDevice(std::u16string_view, DWORD* error) {
  *error = ERROR_FILE_NOT_FOUND;
  return nullptr;
}

}  // namespace platform
