// Shows the power-key agent at work on the X display named by DISPLAY: starts a private bus
// with the tests' fake logind on it (so the agent's inhibitor never reaches this machine's
// logind), starts quillon-powerkey there with --report-only, presses XF86PowerOff through XTEST,
// waits until the popup the agent started is drawn, writes the whole screen as a PNG file,
// types Escape and ends the agent. The agent's log lines are this program's.
//
//   powerkey_on_x OUTPUT.png AGENT QUILLON
#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "harness/bus/fake_logind.h"
#include "harness/bus/private_bus.h"
#include "harness/machine/png_write.h"
#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"
#include "harness/x/window_watch.h"
#include "harness/x/x_connection.h"
#include "harness/x/x_desktop.h"
#include "harness/x/x_input.h"
#include "harness/x/x_screen.h"
#include "platform/display.h"

namespace {

constexpr auto kDeadline = std::chrono::seconds(20);
constexpr const char* kHolding = "quillon-powerkey: holding the power key";
constexpr const char* kPressed = "quillon-powerkey: power key pressed: started";
constexpr const char* kEnded = "quillon-powerkey: quillon ended";

// The first process whose parent is `pid`; 0 when there is none.
pid_t FirstChildOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  file >> child;
  return child;
}

bool WriteScreen(const harness::XConnection& x, const std::string& path) {
  platform::Frame frame;
  frame.width = x.Width();
  frame.height = x.Height();
  const harness::ScreenArea area = harness::ReadScreen(x, 0, 0, frame.width, frame.height);
  if (area.pixels.empty()) return false;
  frame.bgra.reserve(area.pixels.size() * 4);
  for (const std::uint32_t rgb : area.pixels) {
    frame.bgra.push_back(static_cast<BYTE>(rgb & 0xFF));
    frame.bgra.push_back(static_cast<BYTE>((rgb >> 8) & 0xFF));
    frame.bgra.push_back(static_cast<BYTE>((rgb >> 16) & 0xFF));
    frame.bgra.push_back(255);
  }
  return harness::WriteFramePng(frame, path);
}

int Fail(const std::string& why, const harness::ChildProcess* agent = nullptr) {
  std::fprintf(stderr, "powerkey_on_x: %s\n", why.c_str());
  if (agent != nullptr) std::fputs(agent->Err().c_str(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: powerkey_on_x OUTPUT.png AGENT QUILLON\n");
    return 2;
  }
  const char* display = std::getenv("DISPLAY");
  harness::XConnection x(display != nullptr ? display : "");
  if (x.Get() == nullptr) return Fail("no X display (DISPLAY)");
  harness::PublishDesktop(x, harness::Rgb(20, 96, 112));
  harness::PrivateBus bus;
  if (bus.Address().empty()) return Fail("no private bus: " + bus.Error());
  harness::FakeLogind logind(bus.Address());
  if (!logind.Serving()) return Fail("no fake logind: " + logind.Error());
  harness::FakeLogindState state;
  state.handlePowerKey = "suspend";
  logind.Set(state);
  harness::WindowWatch watch(x.Get());
  if (!watch.Error().empty()) return Fail(watch.Error());

  harness::ChildProcess agent({argv[2], "--report-only", "--quillon", argv[3]},
                              harness::EnvironmentWith({{"PLATFORM_SYSTEM_BUS", bus.Address()},
                                                        {"PLATFORM_REAL_POWER_ACTIONS", ""}}),
                              harness::ChildStreams{.err = harness::Stream::kPipe});
  if (!agent.WaitForError(kHolding, 1, harness::Clock::now() + kDeadline)) {
    return Fail("the agent did not take the key", &agent);
  }
  harness::XInput(x).Key(XF86XK_PowerOff);
  if (!agent.WaitForError(kPressed, 1, harness::Clock::now() + kDeadline)) {
    return Fail("the agent saw no press", &agent);
  }
  const pid_t popup = FirstChildOf(agent.Pid());
  const int popupFd = static_cast<int>(::syscall(SYS_pidfd_open, popup, 0));
  std::string why;
  const auto shown =
      popup > 0 && popupFd >= 0
          ? watch.WaitUntilDrawn(popup, popupFd, harness::Clock::now() + kDeadline, why)
          : std::nullopt;
  if (popupFd >= 0) ::close(popupFd);
  if (!shown) return Fail("the popup was not drawn: " + why, &agent);
  if (!WriteScreen(x, argv[1])) return Fail(std::string("could not write ") + argv[1]);
  std::printf("%s: the screen with the popup %dx%d at (%d, %d), started by the power key\n",
              argv[1], shown->width, shown->height, shown->x, shown->y);
  std::fflush(stdout);
  harness::XInput(x).Key(XK_Escape);
  if (!agent.WaitForError(kEnded, 1, harness::Clock::now() + kDeadline)) {
    return Fail("the popup did not end on Escape", &agent);
  }
  agent.Stop(SIGTERM);
  std::fputs(agent.Err().c_str(), stderr);
  return logind.PowerCalls().empty() ? 0 : Fail("a power action reached logind");
}
