// quillon-powerkey: the session agent that takes the power key from logind and starts Quillon
// for each press. It holds logind's "handle-power-key" inhibitor for its whole life (logind then
// leaves the key alone), grabs the key on the X root window, starts quillon without waiting on
// it and reaps every copy that ends. It ends when the X server goes away, on SIGTERM, SIGINT or
// SIGHUP, and when the system bus goes; its inhibitor goes with it, however it ends.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "powerkey/child_start.h"
#include "powerkey/inhibitor.h"
#include "powerkey/key_grab.h"
#include "powerkey/options.h"

namespace powerkey {
namespace {

constexpr int kHeldByAnother = 2;

void Say(const std::string& line) {
  std::fprintf(stderr, "quillon-powerkey: %s\n", line.c_str());
}

// How a child ended, for the log: nothing for a normal end, else the status or signal.
std::string EndText(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status) == 0 ? "" : " with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) return " on signal " + std::to_string(WTERMSIG(status));
  return {};
}

// The system bus the host's other logind questions use: PLATFORM_SYSTEM_BUS when it names one,
// else the machine's own unless PLATFORM_ROOT points at a fake machine (then none).
std::optional<std::string> SystemBus() {
  const char* address = std::getenv("PLATFORM_SYSTEM_BUS");
  if (address != nullptr && *address != '\0') return std::string(address);
  const char* root = std::getenv("PLATFORM_ROOT");
  if (root != nullptr && *root != '\0' && std::string_view(root) != "/") return std::nullopt;
  return std::string();
}

// --check: each step on a line of its own; 0 when nothing stands in the way.
int Check(const Options& options) {
  bool fine = true;
  auto line = [](const char* what, const std::string& text) {
    std::printf("%-20s %s\n", what, text.c_str());
  };
  const auto address = SystemBus();
  std::optional<Inhibitor> inhibitor;
  if (!address) {
    line("system bus:", "none (PLATFORM_ROOT names a fake machine)");
    fine = false;
  } else if (inhibitor.emplace(*address); !inhibitor->Connect().empty()) {
    line("system bus:", "cannot be reached");
    fine = false;
  } else {
    line("system bus:", address->empty() ? "reachable" : "reachable at " + *address);
    const std::string refused = inhibitor->Take();
    line("inhibitor:", refused.empty() ? "allowed (handle-power-key)" : "refused: " + refused);
    fine = fine && refused.empty();
    inhibitor->Release();
  }
  KeyGrab grab(nullptr);
  if (!grab.Open()) {
    line("power key:", "no X display to grab it on");
    fine = false;
  } else {
    switch (grab.Grab(options.sleepKey)) {
      case KeyGrab::Result::kGrabbed:
        line("power key:", "can be grabbed");
        break;
      case KeyGrab::Result::kNoKey:
        line("power key:", "the keyboard map has no XF86PowerOff");
        fine = false;
        break;
      case KeyGrab::Result::kHeldByAnother: {
        const std::string who = inhibitor ? inhibitor->OtherHolders() : std::string();
        line("power key:", "held by another client" + (who.empty() ? "" : " (" + who + ")"));
        fine = false;
        break;
      }
    }
  }
  const bool runnable = ::access(options.quillon.c_str(), X_OK) == 0;
  line("quillon:", options.quillon + (runnable ? "" : " (not found or not executable)"));
  fine = fine && runnable;
  line("power actions:",
       options.reportOnly ? "reported only (--report-only)" : "carried out through logind");
  return fine ? 0 : 1;
}

int Run(const Options& options) {
  // Read through a signalfd, so an end or a child's end is one more event of the loop.
  sigset_t handled;
  sigemptyset(&handled);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&handled, s);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  const int signals = signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);

  const auto address = SystemBus();
  if (!address) {
    Say("no system bus (PLATFORM_ROOT names a fake machine); ending");
    return 1;
  }
  Inhibitor inhibitor(*address);
  if (std::string reason = inhibitor.Connect(); !reason.empty()) {
    Say(reason + "; ending");
    return 1;
  }
  if (std::string reason = inhibitor.Take(); !reason.empty()) {
    Say("logind gives no handle-power-key inhibitor: " + reason + "; ending");
    return 1;
  }
  KeyGrab grab(nullptr);
  if (!grab.Open()) {
    Say("no X display; ending");
    return 1;
  }
  switch (grab.Grab(options.sleepKey)) {
    case KeyGrab::Result::kGrabbed:
      break;
    case KeyGrab::Result::kNoKey:
      Say("the keyboard map has no XF86PowerOff; ending");
      return 1;
    case KeyGrab::Result::kHeldByAnother: {
      const std::string who = inhibitor.OtherHolders();
      Say("the power key is already grabbed by another program" +
          (who.empty() ? std::string() : " (" + who + " handles it)") +
          ", which handles the key; ending");
      return kHeldByAnother;
    }
  }
  Say("holding the power key; starting " + options.quillon + " for each press" +
      (options.reportOnly ? " (actions reported only)" : ""));

  for (;;) {
    // Both connections may hold what they have already read: each is worked through before
    // the wait, so nothing read waits for the next wake.
    int presses = 0;
    if (!grab.Process(&presses)) return 0;
    for (int i = 0; i < presses; ++i) {
      std::string error;
      const int pid = StartQuillon(options.quillon, !options.reportOnly, &error);
      if (pid < 0) {
        Say("power key pressed; quillon could not be started: " + error);
      } else {
        Say("power key pressed: started " + options.quillon + " as " + std::to_string(pid));
      }
    }
    if (!inhibitor.Process()) {
      Say("the system bus has gone; ending");
      return 0;
    }
    pollfd fds[3] = {{grab.Fd(), POLLIN, 0}, {signals, POLLIN, 0}, {inhibitor.Fd(), POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0) continue;  // EINTR
    if ((fds[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      while (::read(signals, &info, sizeof info) == sizeof info) {
        if (info.ssi_signo == SIGCHLD) continue;
        Say("ending on signal " + std::to_string(info.ssi_signo));
        return 0;
      }
      for (const Ended& child : ReapChildren()) {
        Say("quillon ended" + EndText(child.status) + " (" + std::to_string(child.pid) + ")");
      }
    }
  }
}

}  // namespace
}  // namespace powerkey

int main(int argc, char** argv) {
  std::string error;
  const auto options = powerkey::ParseOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "quillon-powerkey: %s\n%s", error.c_str(), powerkey::Usage());
    return 64;
  }
  if (options->help) {
    std::fputs(powerkey::Usage(), stdout);
    return 0;
  }
  return options->check ? powerkey::Check(*options) : powerkey::Run(*options);
}
