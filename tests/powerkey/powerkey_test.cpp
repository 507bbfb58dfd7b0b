// quillon-powerkey as a whole process: a private bus with the fake logind (which records the
// inhibitors and power actions and never carries anything out), a fresh Xvfb with XTEST input,
// a fake machine whose power key sleeps and the control-driver simulator. The agent starts the
// built quillon with real power actions on; they can only reach the fake logind.
#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/bus/fake_logind.h"
#include "harness/bus/private_bus.h"
#include "harness/machine/fake_machine.h"
#include "harness/machine/sim_instance.h"
#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"
#include "harness/x/x_connection.h"
#include "harness/x/x_input.h"
#include "harness/x/x_screen.h"
#include "harness/x/x_windows.h"
#include "harness/x/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond anything the agent or the popup needs: reached only when something is stuck.
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr int kDeadlineMs = 30000;

constexpr const char* kHolding = "quillon-powerkey: holding the power key";
constexpr const char* kPressed = "quillon-powerkey: power key pressed: started";
constexpr const char* kEnded = "quillon-powerkey: quillon ended";

// The Sleep button's face in the dialog's client area, and the frame colour of a hot face.
constexpr int kSleepFaceRight = 7 + 178 - 2;
constexpr int kSleepFaceBottom = 102 + 66 - 2;
constexpr std::uint32_t kHotFrame = harness::Rgb(0, 210, 229);

// The processes whose parent is `pid`, from the kernel's list of each of its threads' children.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; file >> child;) children.push_back(child);
  return children;
}

// The one-letter state of a process ('Z' for one that ended and was not reaped); '?' once it is
// gone.
char StateOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

class PowerKeyAgent : public ::testing::Test {
 protected:
  PowerKeyAgent() {
    if (!bus.Address().empty()) logind.emplace(bus.Address());
    if (logind && logind->Serving()) logind->Set(Answers());
    if (x.Get() != nullptr) harness::WatchTopLevels(x);
    runtime.Write(".keep", "");
  }

  void SetUp() override {
    ASSERT_FALSE(bus.Address().empty()) << bus.Error();
    ASSERT_TRUE(logind->Serving()) << logind->Error();
    ASSERT_NE(x.Get(), nullptr) << server.Error();
    ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  }

  // The fake logind's answers: the power key sleeps, as the machine's files say.
  static harness::FakeLogindState Answers() {
    harness::FakeLogindState state;
    state.handlePowerKey = "suspend";
    return state;
  }

  // The agent on `display` (this test's server unless named), its error output piped.
  std::unique_ptr<harness::ChildProcess> StartAgent(const std::string& display = {}) const {
    return std::make_unique<harness::ChildProcess>(
        std::vector<std::string>{POWERKEY_PATH, "--quillon", QUILLON_PATH},
        harness::EnvironmentWith({{"PLATFORM_ROOT", machine.Path().string()},
                                  {"PLATFORM_DEVICE_DIR", sim.DeviceDir().string()},
                                  {"PLATFORM_SYSTEM_BUS", bus.Address()},
                                  {"PLATFORM_SESSION_BUS", ""},
                                  {"XDG_RUNTIME_DIR", runtime.Path().string()},
                                  {"PLATFORM_REAL_POWER_ACTIONS", ""},
                                  {"PLATFORM_DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"DISPLAY", display.empty() ? server.Display() : display}}),
        harness::ChildStreams{.out = harness::Stream::kDiscard, .err = harness::Stream::kPipe});
  }

  // Starts the agent and waits until it holds the key.
  std::unique_ptr<harness::ChildProcess> RunningAgent() const {
    auto agent = StartAgent();
    EXPECT_TRUE(agent->WaitForError(kHolding, 1, Clock::now() + kDeadline)) << agent->Err();
    return agent;
  }

  // The inhibitors the agent took, as the fake logind saw them.
  std::vector<harness::FakeLogind::Inhibitor> Inhibitors() const { return logind->Inhibitors(); }

  // Waits until a child of the agent shows the popup's two windows with the dialog focused and
  // Sleep hot; that child's id, or 0.
  pid_t WaitForPopup(pid_t agent) const {
    pid_t shown = 0;
    harness::TopLevel dialog;
    const bool up = x.WaitUntil(
        [&] {
          for (pid_t child : ChildrenOf(agent)) {
            const auto windows = harness::TopLevelsOf(x, child);
            if (windows.size() != 2) continue;
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(x.Get(), &focus, &revert);
            if (focus != windows[1].id) continue;
            shown = child;
            dialog = windows[1];
            return true;
          }
          return false;
        },
        Clock::now() + kDeadline);
    if (!up) return 0;
    bool hot = false;
    harness::WaitForScreen(
        x, dialog.x, dialog.y, dialog.width, dialog.height,
        [&](const harness::ScreenArea& s) {
          return s.At(dialog.x + kSleepFaceRight, dialog.y + kSleepFaceBottom) == kHotFrame;
        },
        Clock::now() + kDeadline, &hot);
    EXPECT_TRUE(hot) << "Sleep is not the hot button";
    return shown;
  }

  // Waits until the agent has reaped all but `left` of the copies it started.
  static bool WaitForReaped(harness::ChildProcess& agent, std::size_t started, std::size_t left) {
    return agent.WaitForError(kEnded, started - left, Clock::now() + kDeadline);
  }

  harness::PrivateBus bus;
  std::optional<harness::FakeLogind> logind;
  harness::XvfbServer server{{.width = 1280, .height = 800}};
  harness::XConnection x{server.Display()};
  harness::XInput input{x};
  harness::SimInstance sim{
      "device 0x00120031 0   # Snapwake off\n"
      "device 0x00020021 0\n"
      "method _STA 0x0F\n"};
  harness::FakeMachine machine{"suspend"};
  harness::TempDir runtime;
};

TEST_F(PowerKeyAgent, HoldsOneInhibitorUntilItEndsHoweverItEnds) {
  const struct {
    const char* name;
    int signal;
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t index = Inhibitors().size();
    auto agent = RunningAgent();
    const auto inhibitors = Inhibitors();
    ASSERT_EQ(inhibitors.size(), index + 1);
    EXPECT_EQ(inhibitors.back().what, "handle-power-key");
    EXPECT_EQ(inhibitors.back().who, "Quillon");
    EXPECT_EQ(inhibitors.back().mode, "block");
    EXPECT_TRUE(logind->InhibitorHeld(index, 0));
    agent->Stop(c.signal);
    EXPECT_FALSE(logind->InhibitorHeld(index, kDeadlineMs));
    if (c.signal != SIGKILL) {
      const auto status = agent->WaitForExit(Clock::now() + kDeadline);
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(harness::ExitCode(*status), 0) << agent->Err();
    }
  }
}

TEST_F(PowerKeyAgent, APressShowsThePopupWithTheButtonsActionHotAndEscapeCarriesOutNothing) {
  auto agent = RunningAgent();
  input.MoveTo(0, 0);  // away from where the popup shows: no button starts hot under the pointer
  input.Key(XF86XK_PowerOff);
  ASSERT_TRUE(agent->WaitForError(kPressed, 1, Clock::now() + kDeadline)) << agent->Err();
  const pid_t popup = WaitForPopup(agent->Pid());
  ASSERT_NE(popup, 0) << agent->Err();

  input.Key(XK_Escape);
  ASSERT_TRUE(WaitForReaped(*agent, 1, 0)) << agent->Err();
  EXPECT_TRUE(ChildrenOf(agent->Pid()).empty());
  EXPECT_TRUE(logind->PowerCalls().empty());
  EXPECT_EQ(agent->Err().find("SetSuspendState"), std::string::npos) << agent->Err();
}

TEST_F(PowerKeyAgent, PressesWhileThePopupIsShownLeaveOnePopupAndNoChildUnreaped) {
  for (int presses : {1, 10}) {
    SCOPED_TRACE(presses);
    auto agent = RunningAgent();
    input.MoveTo(0, 0);
    input.Key(XF86XK_PowerOff);
    const pid_t popup = WaitForPopup(agent->Pid());
    ASSERT_NE(popup, 0) << agent->Err();
    for (int i = 0; i < presses; ++i) input.Key(XF86XK_PowerOff);
    // One copy per press; every later copy ends by the single-instance rule and is reaped.
    ASSERT_TRUE(agent->WaitForError(kPressed, 1 + presses, Clock::now() + kDeadline))
        << agent->Err();
    ASSERT_TRUE(WaitForReaped(*agent, 1 + presses, 1)) << agent->Err();
    EXPECT_EQ(ChildrenOf(agent->Pid()), std::vector<pid_t>{popup});
    EXPECT_EQ(harness::TopLevelsOf(x, popup).size(), 2u);
    for (pid_t child : ChildrenOf(agent->Pid())) EXPECT_NE(StateOf(child), 'Z');

    input.Key(XK_Escape);
    ASSERT_TRUE(WaitForReaped(*agent, 1 + presses, 0)) << agent->Err();
    agent->Stop(SIGTERM);
  }
  EXPECT_TRUE(logind->PowerCalls().empty());
}

TEST_F(PowerKeyAgent, AKeyAnotherClientHoldsEndsTheAgentNamingTheHolder) {
  harness::FakeLogindState state = Answers();
  state.otherInhibitors = {{"handle-power-key:handle-suspend-key", "Another power manager",
                            "It handles the keys", "block"}};
  logind->Set(state);
  const KeyCode power = XKeysymToKeycode(x.Get(), XF86XK_PowerOff);
  ASSERT_NE(power, 0);
  XGrabKey(x.Get(), power, 0, x.Root(), False, GrabModeAsync, GrabModeAsync);
  XSync(x.Get(), False);

  auto agent = StartAgent();
  const auto status = agent->WaitForExit(Clock::now() + kDeadline);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(harness::ExitCode(*status), 2) << agent->Err();
  EXPECT_NE(agent->Err().find("Another power manager"), std::string::npos) << agent->Err();
  ASSERT_EQ(Inhibitors().size(), 1u);
  EXPECT_FALSE(logind->InhibitorHeld(0, kDeadlineMs));
}

TEST_F(PowerKeyAgent, EndsWhenTheXServerGoesAway) {
  auto own =
      std::make_unique<harness::XvfbServer>(harness::XvfbOptions{.width = 640, .height = 480});
  ASSERT_FALSE(own->Display().empty()) << own->Error();
  auto agent = StartAgent(own->Display());
  ASSERT_TRUE(agent->WaitForError(kHolding, 1, Clock::now() + kDeadline)) << agent->Err();
  own.reset();
  const auto status = agent->WaitForExit(Clock::now() + kDeadline);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(harness::ExitCode(*status), 0) << agent->Err();
  EXPECT_FALSE(logind->InhibitorHeld(0, kDeadlineMs));
}

TEST_F(PowerKeyAgent, TakesTheInhibitorAgainWhenLogindRestarts) {
  auto agent = RunningAgent();
  ASSERT_EQ(Inhibitors().size(), 1u);
  logind.reset();
  logind.emplace(bus.Address());
  ASSERT_TRUE(logind->Serving()) << logind->Error();
  logind->Set(Answers());
  ASSERT_TRUE(agent->WaitForError("inhibitor taken again", 1, Clock::now() + kDeadline))
      << agent->Err();
  ASSERT_EQ(Inhibitors().size(), 1u);
  EXPECT_EQ(Inhibitors()[0].what, "handle-power-key");
  EXPECT_TRUE(logind->InhibitorHeld(0, 0));
  agent->Stop(SIGTERM);
  EXPECT_FALSE(logind->InhibitorHeld(0, kDeadlineMs));
}

}  // namespace
