// The scripted host for tests: every fact is a field the test sets, time is a virtual clock the
// test advances, files live in a private temporary folder that is removed with the host, and
// every effect is recorded for assertions.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "platform/headless_display.h"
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
  // On mains, without a system battery.
  std::optional<SYSTEM_POWER_STATUS> powerStatus = SYSTEM_POWER_STATUS{
      AC_LINE_ONLINE,       BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN, 0,
      BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};
  std::optional<PowerButtonPolicy> powerButton =
      PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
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
  // What Perform answers for every effect: ERROR_SUCCESS, or the error of an effect that failed.
  DWORD performError = ERROR_SUCCESS;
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
  std::optional<SYSTEM_POWER_STATUS> PowerStatus() override { return powerStatus; }
  std::optional<PowerButtonPolicy> PowerButtonActions() override { return powerButton; }
  DWORD ActiveConsoleSessionId() override { return consoleSessionId; }
  std::optional<DWORD> SessionConnectState(DWORD) override { return connectState; }
  bool InputDesktopOpenable() override { return inputDesktop; }
  bool HoldsShutdownPrivilege() override { return shutdownPrivilege; }
  bool Is64BitKernel() override { return kernel64; }
  std::shared_ptr<const std::vector<DeviceRecord>> SystemDevices() override {
    return devices ? std::make_shared<const std::vector<DeviceRecord>>(*devices) : nullptr;
  }
  std::unique_ptr<DeviceEndpoint> OpenDevice(std::u16string_view name, DWORD* error) override;
  DWORD Perform(const Effect& effect) override {
    effects.push_back(effect);
    return performError;
  }

  // The screen: a headless display whose input is the script below. Its size, work area and
  // dpi are set through display.info, its desktop with display.SetDesktop; CaptureScreen
  // (platform/display.h) reads what it shows.
  //
  // The message loop runs one script step each time its queue is empty: injected input, a
  // move of the virtual clock, or a call of the test's own code. When the loop waits with the
  // script exhausted (or asks for a timer when none is due), the host reports it through
  // onScriptError (a test installs ADD_FAILURE there) or, without one, in scriptErrors, and
  // answers with kQuit so the loop ends instead of hanging.
  HeadlessDisplay display;
  std::function<void(const std::string&)> onScriptError;
  std::vector<std::string> scriptErrors;

  ScriptedHost& KeyDown(UINT vk);
  ScriptedHost& KeyUp(UINT vk);
  ScriptedHost& Key(UINT vk);  // down, then up
  ScriptedHost& MoveTo(int x, int y);
  ScriptedHost& Press(int x, int y, int button = 0);
  ScriptedHost& Release(int x, int y, int button = 0);
  ScriptedHost& Click(int x, int y);               // press and release
  ScriptedHost& DoubleClick(int x, int y);         // two clicks at the same instant
  ScriptedHost& AdvanceToNextTimer();              // the clock jumps to the next due timer
  ScriptedHost& Advance(std::uint64_t ms);         // the clock moves on by ms
  ScriptedHost& Then(std::function<void()> step);  // runs test code inside the loop
  // A window manager shows `window` with its top-left at (x, y), elsewhere than the program put
  // it.
  ScriptedHost& Placed(HWND window, int x, int y);
  // Steps not yet run.
  std::size_t PendingSteps() const { return m_script.size(); }

  Display& Screen() override { return display; }

 private:
  struct Step {
    enum class Kind { kInput, kAdvanceToTimer, kAdvance, kCall } kind;
    InputEvent input;
    std::uint64_t ms = 0;
    std::function<void()> call;
  };
  ScriptedHost& Inject(InputEvent::Kind kind, UINT key, int button, int x, int y);
  void ScriptError(const std::string& message);
  // The display's event source: runs the next script step.
  std::vector<InputEvent> RunScriptStep(std::optional<std::uint64_t> timeoutMs);

  std::filesystem::path m_root;
  std::deque<Step> m_script;
  int m_exhaustedWaits = 0;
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
