// MFC stand-in: the executable's name from /proc/self/exe, and the restart registration as
// recorded effects of the host (the stand-in has no restart manager).
#include "mfc/app_host.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "kernel/utf.h"
#include "platform/host.h"

namespace {

// The restart-manager's ping interval (ms) of the recovery registration.
constexpr std::uint64_t kRecoveryPingIntervalMs = 5000;

}  // namespace

namespace afx {

std::basic_string<WCHAR> ExecutableName() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return u"";
  return platform::Utf8ToUtf16(exe.stem().string());
}

void RegisterForRestart(bool recovery) {
  // The restart command line is the framework's own and not modelled, so the effect records
  // the flags alone.
  platform::CurrentHost().Perform({"RegisterApplicationRestart", {0}});
  if (recovery) {
    platform::CurrentHost().Perform(
        {"RegisterApplicationRecoveryCallback", {kRecoveryPingIntervalMs, 0}});
  }
}

}  // namespace afx
