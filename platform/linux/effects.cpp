// The Linux host's effects: each is recorded; the power actions (SetSuspendState, ExitWindowsEx)
// are also reported as one line on standard error, so a program that only registers for restart
// or asks to keep the display on prints nothing. A request for the display wakes the screen. Sleep,
// hibernation and power-off are carried out through systemctl only when
// PLATFORM_REAL_POWER_ACTIONS=1.
#include "linux/effects.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "linux/host.h"
#include "linux/screen_saver.h"
#include "linux/spawn_program.h"
#include "platform/power.h"

namespace platform {
namespace {

// EWX_POWEROFF in ExitWindowsEx's flags.
constexpr std::uint64_t kExitPowerOff = 0x00000008;

// Runs systemctl with one fixed verb, found at a fixed place and given a fixed environment, so
// nothing from outside the program decides what runs. Waits for it to end.
void RunSystemctl(const std::string& verb) {
  const char* program = nullptr;
  for (const char* candidate : {"/usr/bin/systemctl", "/bin/systemctl"}) {
    if (::access(candidate, X_OK) == 0) {
      program = candidate;
      break;
    }
  }
  if (program == nullptr) {
    std::fprintf(stderr, "systemctl not found: %s not carried out\n", verb.c_str());
    return;
  }
  std::string arg0 = "systemctl";
  std::string arg1 = verb;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  std::string locale = "LC_ALL=C";
  char* envp[] = {path.data(), locale.data(), nullptr};
  if (RunProgramAndWait(program, argv, envp) < 0) {
    std::fprintf(stderr, "systemctl %s could not be started\n", verb.c_str());
  }
}

bool IsPowerAction(const Effect& effect) {
  return effect.call == "SetSuspendState" || effect.call == "ExitWindowsEx";
}

}  // namespace

bool RealPowerActionsAllowed() {
  const char* value = std::getenv("PLATFORM_REAL_POWER_ACTIONS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

std::optional<std::string> SystemctlVerbFor(const Effect& effect) {
  if (effect.call == "SetSuspendState" && !effect.args.empty()) {
    return effect.args[0] != 0 ? "hibernate" : "suspend";
  }
  if (effect.call == "ExitWindowsEx" && !effect.args.empty() &&
      (effect.args[0] & kExitPowerOff) != 0) {
    return "poweroff";
  }
  return std::nullopt;
}

void LinuxHost::Perform(const Effect& effect) {
  if (IsPowerAction(effect)) std::fprintf(stderr, "%s\n", effect.ToString().c_str());
  {
    std::lock_guard guard(m_effectsLock);
    m_effects.push_back(effect);
  }
  if (effect.call == "SetThreadExecutionState" && !effect.args.empty()) {
    ApplyExecutionState(static_cast<EXECUTION_STATE>(effect.args[0]));
  }
  if (!RealPowerActionsAllowed()) return;
  if (auto verb = SystemctlVerbFor(effect)) RunSystemctl(*verb);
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
