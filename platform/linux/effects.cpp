// The Linux host's effects: each is recorded; the power actions (SetSuspendState, ExitWindowsEx)
// are also reported as one line on standard error, so a program that only registers for restart
// or asks to keep the display on prints nothing. A request for the display wakes the screen. Sleep,
// hibernation and power-off are carried out by logind over the system bus only when
// PLATFORM_REAL_POWER_ACTIONS=1; when logind refuses or cannot be asked, the reason is reported on
// standard error too and the API call fails.
#include "linux/effects.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linux/host.h"
#include "linux/screen_saver.h"
#include "platform/power.h"

namespace platform {
namespace {

// EWX_POWEROFF in ExitWindowsEx's flags.
constexpr std::uint64_t kExitPowerOff = 0x00000008;

bool IsPowerAction(const Effect& effect) {
  return effect.call == "SetSuspendState" || effect.call == "ExitWindowsEx";
}

}  // namespace

bool RealPowerActionsAllowed() {
  const char* value = std::getenv("PLATFORM_REAL_POWER_ACTIONS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

std::optional<std::string> LogindMethodFor(const Effect& effect) {
  if (effect.call == "SetSuspendState" && !effect.args.empty()) {
    return effect.args[0] != 0 ? "Hibernate" : "Suspend";
  }
  if (effect.call == "ExitWindowsEx" && !effect.args.empty() &&
      (effect.args[0] & kExitPowerOff) != 0) {
    return "PowerOff";
  }
  return std::nullopt;
}

DWORD LinuxHost::Perform(const Effect& effect) {
  if (IsPowerAction(effect)) std::fprintf(stderr, "%s\n", effect.ToString().c_str());
  {
    std::lock_guard guard(m_effectsLock);
    m_effects.push_back(effect);
  }
  if (effect.call == "SetThreadExecutionState" && !effect.args.empty()) {
    ApplyExecutionState(static_cast<EXECUTION_STATE>(effect.args[0]));
  }
  if (!RealPowerActionsAllowed()) return ERROR_SUCCESS;
  const std::optional<std::string> method = LogindMethodFor(effect);
  if (!method) return ERROR_SUCCESS;
  const PowerRequestOutcome outcome = m_logind.RequestPowerAction(method->c_str());
  switch (outcome.result) {
    case PowerRequestOutcome::kDone:
      return ERROR_SUCCESS;
    case PowerRequestOutcome::kRefused:
      std::fprintf(stderr, "logind refused %s: %s\n", method->c_str(), outcome.reason.c_str());
      return ERROR_ACCESS_DENIED;
    case PowerRequestOutcome::kNoLogind:
      break;
  }
  std::fprintf(stderr, "logind could not be asked to %s: %s\n", method->c_str(),
               outcome.reason.c_str());
  return ERROR_NOT_SUPPORTED;
}

// A request for the display wakes the screen: the display's own (X screen saver, DPMS) and the
// desktop's screen-saver service. A continuous request for the display or the system holds
// logind's idle inhibitor until a continuous request without either lets it go.
void LinuxHost::ApplyExecutionState(EXECUTION_STATE flags) {
  if ((flags & ES_DISPLAY_REQUIRED) != 0) {
    if (HasDisplay()) Screen().WakeScreen();
    if (m_sessionBus) SimulateUserActivity(*m_sessionBus);
  }
  if ((flags & ES_CONTINUOUS) == 0) return;
  const bool hold = (flags & (ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED)) != 0;
  if (hold && m_idleInhibitor < 0) {
    m_idleInhibitor =
        m_logind.InhibitIdle(program_invocation_short_name, "The program keeps the display on");
  } else if (!hold && m_idleInhibitor >= 0) {
    ::close(m_idleInhibitor);
    m_idleInhibitor = -1;
  }
}

std::vector<Effect> LinuxHost::Effects() const {
  std::lock_guard guard(m_effectsLock);
  return m_effects;
}

}  // namespace platform
