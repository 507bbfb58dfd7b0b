// The scripted host over the sample machine in demo/machine: its files (registry, language
// file), power source, power-button policy and ACPI devices, and its device files through the
// control-driver simulator, are the Linux host's, read as Quillon reads them; the clock, the
// display, the console session and the effects stay scripted so a benchmark can drive the popup
// and end it. PLATFORM_ROOT and PLATFORM_DEVICE_DIR are set for the Linux host and put back.
#pragma once

#include <string>

#include "host/linux_host.h"
#include "platform/scripted_host.h"
#include "scoped_env.h"

namespace bench {

class SampleMachineHost : public platform::ScriptedHost {
 public:
  SampleMachineHost(const std::string& machine, const std::string& deviceDir)
      : m_root("PLATFORM_ROOT", machine.c_str()),
        m_deviceDir("PLATFORM_DEVICE_DIR", deviceDir.c_str()) {}

  std::filesystem::path FileRoot() override { return m_linux.FileRoot(); }
  std::filesystem::path RegistryFile() override { return m_linux.RegistryFile(); }
  std::optional<SYSTEM_POWER_STATUS> PowerStatus() override { return m_linux.PowerStatus(); }
  std::optional<platform::PowerButtonPolicy> PowerButtonActions() override {
    return m_linux.PowerButtonActions();
  }
  std::optional<std::vector<platform::DeviceRecord>> SystemDevices() override {
    return m_linux.SystemDevices();
  }
  std::unique_ptr<platform::DeviceEndpoint> OpenDevice(std::u16string_view name,
                                                       DWORD* error) override {
    return m_linux.OpenDevice(name, error);
  }

 private:
  testsupport::ScopedEnv m_root;
  testsupport::ScopedEnv m_deviceDir;
  platform::LinuxHost m_linux;
};

}  // namespace bench
