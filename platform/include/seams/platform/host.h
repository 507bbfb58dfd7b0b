// The host: the one seam through which everything outside the process reaches the platform
// stand-in. The Linux host (default) reads this machine; the scripted host (tests) is set from
// the test, runs on a virtual clock and records every effect.
//
// This header is the platform's own surface for tests, the demo and the simulator; the system's
// code never includes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/power.h"
#include "platform/win_types.h"

namespace platform {

// The power-button action of the current power policy, for mains and battery.
struct PowerButtonPolicy {
  POWER_ACTION onMains = PowerActionShutdownOff;
  POWER_ACTION onBattery = PowerActionShutdownOff;
};

// One present device of the system device class.
struct DeviceRecord {
  std::u16string enumerator;  // "ACPI" for the Linux host's devices
  std::u16string instanceId;  // for example "ACPI\PNP0C14\QVN"
};

// An open device file: answers control requests synchronously.
class DeviceEndpoint {
 public:
  virtual ~DeviceEndpoint() = default;
  // Carries out one request. On success sets *returned to the number of valid output bytes
  // (never more than outSize) and returns true; on failure sets *error and returns false.
  virtual bool Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                       DWORD* returned, DWORD* error) = 0;
};

// What the message loop's wait also includes while the power status is watched: a descriptor
// that becomes readable when the status may have changed (-1 for none), and the longest the wait
// may last before the status is worth reading again (empty: no bound). A reading that is only
// worth doing now and then may come up to `lateMs` after recheckMs, so that it rides on a
// window timer that wakes the loop then, rather than waking an idle program of its own.
struct PowerWakeSources {
  int fd = -1;
  std::optional<std::uint64_t> recheckMs;
  std::uint64_t lateMs = 0;
};

// Something the process did to the world outside it, reported rather than carried out unless
// the Linux host is told otherwise: "SetSuspendState(0, 0, 0)", "ExitWindowsEx(0xc, 0x80020003)",
// "SetThreadExecutionState(0x2)", "RegisterApplicationRestart(...)".
struct Effect {
  std::string call;                 // the platform call's name
  std::vector<std::uint64_t> args;  // its arguments, in order
  std::string ToString() const;     // "Call(arg, arg)", small values decimal, large ones hex
};

class Host {
 public:
  virtual ~Host() = default;

  // Milliseconds on a monotonic clock (GetTickCount64 and window timers).
  virtual std::uint64_t NowMs() = 0;

  // Every machine file the platform reads (language files, logind configuration, sysfs) is read
  // under this folder; "/" on a real machine.
  virtual std::filesystem::path FileRoot() = 0;
  // The registry's backing file, in the .reg export format.
  virtual std::filesystem::path RegistryFile() = 0;
  // The folder that holds this log-on session's named objects (mutexes).
  virtual std::filesystem::path NamedObjectDir() = 0;

  // GetUserDefaultUILanguage.
  virtual LANGID UiLanguage() = 0;
  // GetSystemPowerStatus: the power source and the system batteries; empty when the status
  // cannot be read.
  virtual std::optional<SYSTEM_POWER_STATUS> PowerStatus() = 0;
  // Power-button actions of the current policy; empty when the policy cannot be read.
  virtual std::optional<PowerButtonPolicy> PowerButtonActions() = 0;

  // Watching the power status, while the process has a top-level window: the window system
  // calls StartPowerWatch when the first appears, before it reads the status it compares with,
  // and StopPowerWatch when the last has gone. While watched, it asks PowerWake before each
  // wait of the message loop and PowerStatusMayHaveChanged after it; on true it reads
  // PowerStatus and broadcasts WM_POWERBROADCAST when the status differs. A host whose status
  // costs nothing to read (the scripted host) keeps these defaults: every wait is followed by a
  // look at the status.
  virtual void StartPowerWatch() {}
  virtual void StopPowerWatch() {}
  virtual PowerWakeSources PowerWake() { return {}; }
  virtual bool PowerStatusMayHaveChanged() { return true; }

  // Console session: the active console's session id, its WTS_CONNECTSTATE_CLASS (empty when
  // the query fails), and whether the input desktop can be opened (false when locked or when no
  // display is reachable).
  virtual DWORD ActiveConsoleSessionId() = 0;
  virtual std::optional<DWORD> SessionConnectState(DWORD sessionId) = 0;
  virtual bool InputDesktopOpenable() = 0;

  // Whether the process token holds SeShutdownPrivilege.
  virtual bool HoldsShutdownPrivilege() = 0;
  // Whether the kernel is 64-bit (IsWow64Process is true for a 32-bit process on it).
  virtual bool Is64BitKernel() = 0;

  // Present devices of the system device class, as a snapshot that later walks do not change
  // (a walk over unchanged devices may hand out the same one); null when the list is not
  // available.
  virtual std::shared_ptr<const std::vector<DeviceRecord>> SystemDevices() = 0;
  // Opens a device file named by its device name ("QVNACPI" for "\\.\QVNACPI"); null with
  // *error set when nothing answers there.
  virtual std::unique_ptr<DeviceEndpoint> OpenDevice(std::u16string_view name, DWORD* error) = 0;

  // Reports (and, where allowed, carries out) an effect on the world outside the process.
  // ERROR_SUCCESS, or why an effect that was to be carried out was not (the API call's error).
  virtual DWORD Perform(const Effect& effect) = 0;

  // The display the window system shows its windows on and takes input from.
  virtual Display& Screen() = 0;
};

// The host in use; the default host unless a test installed another.
Host& CurrentHost();
// The host of a process that installs none: the Linux host (platform/linux), made at its first
// use.
Host& DefaultHost();
// Installs a host for the process (null restores the Linux host). The caller keeps ownership.
void SetHost(Host* host);

// Maps a platform path ("C:\Program Files\Kavo\lan.inf" or "/opt/kavo/lan.inf") to a path on
// this machine under the host's file root: backslashes become slashes and a drive "C:" becomes a
// folder "c".
std::filesystem::path HostPath(std::u16string_view platformPath);

}  // namespace platform
