// The Linux host: the platform's default view of the machine it runs on. Files are read under
// the root that PLATFORM_ROOT names (default "/"); logind is asked over the system bus first
// (logind_bus.cpp), its files are the fallback. Each group of facts lives in its own file of
// this folder: host.cpp (clock, folders, bus), effects.cpp, locale.cpp, power.cpp,
// power_watch.cpp, session.cpp, devices.cpp, device_socket.cpp, display.cpp.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "linux/logind_bus.h"
#include "linux/upower.h"
#include "platform/headless_display.h"
#include "platform/host.h"

namespace platform {

class LinuxHost : public Host {
 public:
  LinuxHost();
  ~LinuxHost() override;
  LinuxHost(const LinuxHost&) = delete;
  LinuxHost& operator=(const LinuxHost&) = delete;

  std::uint64_t NowMs() override;
  std::filesystem::path FileRoot() override { return m_root; }
  std::filesystem::path RegistryFile() override;
  std::filesystem::path NamedObjectDir() override;
  LANGID UiLanguage() override;
  std::optional<SYSTEM_POWER_STATUS> PowerStatus() override;
  std::optional<PowerButtonPolicy> PowerButtonActions() override;
  // UPower on the system bus while it answers, else the power-supply files once a second
  // (power_watch.cpp).
  void StartPowerWatch() override;
  void StopPowerWatch() override;
  PowerWakeSources PowerWake() override;
  bool PowerStatusMayHaveChanged() override;
  DWORD ActiveConsoleSessionId() override;
  std::optional<DWORD> SessionConnectState(DWORD sessionId) override;
  bool InputDesktopOpenable() override;
  bool HoldsShutdownPrivilege() override;
  bool Is64BitKernel() override;
  std::shared_ptr<const std::vector<DeviceRecord>> SystemDevices() override;
  std::unique_ptr<DeviceEndpoint> OpenDevice(std::u16string_view name, DWORD* error) override;
  DWORD Perform(const Effect& effect) override;
  // The X server DISPLAY names, or a headless screen (display/choose.h).
  Display& Screen() override;

  // The effects performed so far, in order.
  std::vector<Effect> Effects() const;

 private:
  // A session's state from logind: over the bus, or from its file when the bus does not answer.
  std::optional<LogindSession> SessionState(DWORD sessionId);
  // Whether windows are shown anywhere: an X server answered, or the headless screen was asked
  // for.
  bool HasDisplay();
  // Whether a person could answer a window here: a display is there and no other program
  // holds its keyboard (a screen locker does).
  bool DisplayReachable();
  // SetThreadExecutionState's effect on this machine.
  void ApplyExecutionState(EXECUTION_STATE flags);

  // UPower, while it is followed; given up for the process once it has not answered.
  void DropUPower();

  std::filesystem::path m_root;
  std::optional<std::string> m_systemBus;   // the bus address; none under a fake root
  std::optional<std::string> m_sessionBus;  // likewise, the user's session bus
  BusLiveness m_systemBusLiveness;          // shared by logind's questions and UPower's watch
  LogindBus m_logind;
  std::unique_ptr<UPowerWatch> m_upower;
  bool m_upowerRefused = false;
  std::uint64_t m_powerReadMs = 0;  // when the files were last worth reading
  mutable std::mutex m_effectsLock;
  std::vector<Effect> m_effects;
  std::unique_ptr<Display> m_display;
  bool m_displayReachable = false;
  // logind's idle inhibitor, held while a continuous request for the display or the system
  // lasts; -1 when none is held.
  int m_idleInhibitor = -1;
};

// The named-object folder for these values of XDG_RUNTIME_DIR and HOME (either may be null) and
// the user's logind runtime folder (/run/user/<uid>): $XDG_RUNTIME_DIR/platform-objects when it
// is absolute; else <userRuntimeDir>/platform-objects when that folder is a real folder of this
// user with mode 0700; else <home>/.cache/platform-objects, with the home from HOME when it is
// absolute or from the user's passwd entry.
std::filesystem::path ChooseNamedObjectDir(const char* runtimeDir,
                                           const std::filesystem::path& userRuntimeDir,
                                           const char* home);

// The bound on a device connect and on each device request: PLATFORM_DEVICE_TIMEOUT_MS when it
// is a whole number of milliseconds from 1 to a day, else 250 ms.
std::chrono::milliseconds DeviceBound();

}  // namespace platform
