// A host over a machine folder: the files (registry, language file), the power source, the
// power-button policy, the ACPI devices and, through the control-driver simulator, the device
// files are the Linux host's, read as Quillon reads them under PLATFORM_ROOT and
// PLATFORM_DEVICE_DIR; the clock, the headless screen with its scripted input, the interface
// language, the console session and the effects stay scripted, so a program can drive the popup
// and end it without waiting in real time. The environment must name the machine before the
// host is made.
#pragma once

#include "linux/host.h"
#include "platform/scripted_host.h"

namespace harness {

class SampleMachineHost : public platform::ScriptedHost {
 public:
  std::filesystem::path FileRoot() override { return m_linux.FileRoot(); }
  std::filesystem::path RegistryFile() override { return m_linux.RegistryFile(); }
  std::optional<SYSTEM_POWER_STATUS> PowerStatus() override { return m_linux.PowerStatus(); }
  // Reading the status means reading the machine's files, so while it is watched they are read
  // again at most once a second of the scripted clock, as the Linux host does on the real one.
  void StartPowerWatch() override { m_powerReadMs = NowMs(); }
  bool PowerStatusMayHaveChanged() override {
    if (NowMs() < m_powerReadMs + kPowerFileRecheckMs) return false;
    m_powerReadMs = NowMs();
    return true;
  }
  std::optional<platform::PowerButtonPolicy> PowerButtonActions() override {
    return m_linux.PowerButtonActions();
  }
  std::shared_ptr<const std::vector<platform::DeviceRecord>> SystemDevices() override {
    return m_linux.SystemDevices();
  }
  std::unique_ptr<platform::DeviceEndpoint> OpenDevice(std::u16string_view name,
                                                       DWORD* error) override {
    return m_linux.OpenDevice(name, error);
  }

 private:
  static constexpr std::uint64_t kPowerFileRecheckMs = 1000;
  platform::LinuxHost m_linux;
  std::uint64_t m_powerReadMs = 0;
};

}  // namespace harness
