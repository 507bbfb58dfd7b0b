// The scripted host for tests: every fact is a field the test sets, time is a virtual clock the
// test advances, files live in a private temporary folder that is removed with the host, and
// every effect is recorded for assertions.
#pragma once

#include <functional>
#include <map>

#include "platform/host.h"

namespace platform {

class ScriptedHost : public Host {
 public:
  ScriptedHost();
  ~ScriptedHost() override;
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // Facts, set by the test.
  std::uint64_t nowMs = 1000;
  LANGID uiLanguage = 0x0409;
  std::optional<BYTE> acLineStatus = 1;
  std::optional<PowerButtonPolicy> powerButton = PowerButtonPolicy{2, 2};
  DWORD consoleSessionId = 1;
  std::optional<DWORD> connectState = 0;  // WTSActive
  bool inputDesktop = true;
  bool shutdownPrivilege = true;
  bool kernel64 = true;
  std::optional<std::vector<DeviceRecord>> devices = std::vector<DeviceRecord>{};
  // Device files by device name; a name without an entry gives ERROR_FILE_NOT_FOUND.
  std::map<std::u16string, std::function<std::unique_ptr<DeviceEndpoint>()>, std::less<>>
      deviceFiles;

  // Effects, recorded in order.
  std::vector<Effect> effects;
  // The recorded effects as "Call(args)" lines, for comparing with an expected list.
  std::vector<std::string> EffectLines() const;

  // The private file root; WriteFile puts a file under it (creating folders).
  const std::filesystem::path& Root() const { return m_root; }
  void WriteFile(const std::filesystem::path& relative, std::string_view bytes) const;
  // Writes the registry's backing file.
  void WriteRegistry(std::string_view regText) const;

  // Host.
  std::uint64_t NowMs() override { return nowMs; }
  std::filesystem::path FileRoot() override { return m_root; }
  std::filesystem::path RegistryFile() override { return m_root / "registry.reg"; }
  std::filesystem::path NamedObjectDir() override { return m_root / "objects"; }
  LANGID UiLanguage() override { return uiLanguage; }
  std::optional<BYTE> AcLineStatus() override { return acLineStatus; }
  std::optional<PowerButtonPolicy> PowerButtonActions() override { return powerButton; }
  DWORD ActiveConsoleSessionId() override { return consoleSessionId; }
  std::optional<DWORD> SessionConnectState(DWORD) override { return connectState; }
  bool InputDesktopOpenable() override { return inputDesktop; }
  bool HoldsShutdownPrivilege() override { return shutdownPrivilege; }
  bool Is64BitKernel() override { return kernel64; }
  std::optional<std::vector<DeviceRecord>> SystemDevices() override { return devices; }
  std::unique_ptr<DeviceEndpoint> OpenDevice(std::u16string_view name, DWORD* error) override;
  void Perform(const Effect& effect) override { effects.push_back(effect); }

 private:
  std::filesystem::path m_root;
};

// Installs a host for the life of a scope (a test), restoring the previous one after.
class ScopedHost {
 public:
  explicit ScopedHost(Host& host);
  ~ScopedHost();
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* m_previous;
};

}  // namespace platform
