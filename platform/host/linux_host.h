// The Linux host: the platform's default view of the machine it runs on. Files are read under
// the root that PLATFORM_ROOT names (default "/"). Each group of facts lives in its own file:
// linux_host.cpp (clock, folders), linux_effects.cpp, linux_locale.cpp, linux_power.cpp,
// linux_session.cpp, linux_devices.cpp.
#pragma once

#include <mutex>

#include "platform/host.h"

namespace platform {

class LinuxHost : public Host {
 public:
  LinuxHost();

  std::uint64_t NowMs() override;
  std::filesystem::path FileRoot() override { return m_root; }
  std::filesystem::path RegistryFile() override;
  std::filesystem::path NamedObjectDir() override;
  LANGID UiLanguage() override;
  std::optional<BYTE> AcLineStatus() override;
  std::optional<PowerButtonPolicy> PowerButtonActions() override;
  DWORD ActiveConsoleSessionId() override;
  std::optional<DWORD> SessionConnectState(DWORD sessionId) override;
  bool InputDesktopOpenable() override;
  bool HoldsShutdownPrivilege() override;
  bool Is64BitKernel() override;
  std::optional<std::vector<DeviceRecord>> SystemDevices() override;
  std::unique_ptr<DeviceEndpoint> OpenDevice(std::u16string_view name, DWORD* error) override;
  void Perform(const Effect& effect) override;

  // The effects performed so far, in order.
  std::vector<Effect> Effects() const;

 private:
  std::filesystem::path m_root;
  mutable std::mutex m_effectsLock;
  std::vector<Effect> m_effects;
};

// The named-object folder for these values of XDG_RUNTIME_DIR and HOME (either may be null) and
// the user's logind runtime folder (/run/user/<uid>): $XDG_RUNTIME_DIR/platform-objects when it
// is absolute; else <userRuntimeDir>/platform-objects when that folder is a real folder of this
// user with mode 0700; else <home>/.cache/platform-objects, with the home from HOME when it is
// absolute or from the user's passwd entry.
std::filesystem::path ChooseNamedObjectDir(const char* runtimeDir,
                                           const std::filesystem::path& userRuntimeDir,
                                           const char* home);

}  // namespace platform
