// Windows build: what the application object asks of the system: the executable's name from
// its module file, and the restart registration through the restart manager's calls.
#include "mfc/app_host.h"

#include <windows.h>

namespace {

constexpr DWORD kRecoveryPingIntervalMs = 5000;

// The framework keeps no state to save: recovery only reports that it is done.
DWORD WINAPI RecoverApplication(PVOID) {
  ::ApplicationRecoveryFinished(TRUE);
  return 0;
}

}  // namespace

namespace afx {

std::basic_string<WCHAR> ExecutableName() {
  WCHAR path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::basic_string<WCHAR> name(path, length);
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::basic_string<WCHAR>::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::basic_string<WCHAR>::npos && dot != 0) name.erase(dot);
  return name;
}

void RegisterForRestart(bool recovery) {
  ::RegisterApplicationRestart(nullptr, 0);
  if (recovery) {
    ::RegisterApplicationRecoveryCallback(&RecoverApplication, nullptr, kRecoveryPingIntervalMs, 0);
  }
}

}  // namespace afx
