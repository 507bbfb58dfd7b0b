// The X popup fixture: the server's desktop and compositor, starting a copy, waiting for its
// windows, focus and faces, and reading its end.
#include "popup_x_fixture.h"

#include <sstream>

#include "harness/process/child_environment.h"

namespace x11_test {

// The members are built in the order the class declares them: Weston or the Xvfb must be up before
// `display` can name one, and `x` connects to that name. The Xvfb starts in either case.
// GoogleTest's ASSERT macros cannot be used in a constructor, so failures are kept as strings here
// and `SetUp` reports them.
PopupOnX::PopupOnX(bool composited, Manager manager)
    : weston(manager == Manager::kWeston
                 ? std::make_unique<harness::WestonServer>(
                       harness::WestonOptions{.width = kScreenWidth, .height = kScreenHeight})
                 : nullptr),
      display(weston ? weston->Display() : server.Display()) {
  // Without a connection there is no desktop to prepare; `wine` and both managers stay null, and
  // `SetUp` stops the test on the same condition.
  if (x.Get() == nullptr) return;
  const auto env = harness::EnvironmentWith({{"DISPLAY", display}});
  harness::PublishDesktop(x, kDesktop);
  // Openbox publishes the work area itself.
  if (manager == Manager::kOpenbox) {
    windowManager =
        harness::StartOpenbox(x.Get(), env, harness::Clock::now() + kDeadline, managerError);
  } else {
    // The screen less the panel: 1280 x 768 at (0, 32). The tests' expected centre is computed
    // from the published area.
    harness::PublishWorkArea(x, 0, kPanelHeight, kScreenWidth, kScreenHeight - kPanelHeight);
  }
  harness::WatchTopLevels(x);
  if (composited) {
    compositor =
        harness::StartCompositor(x.Get(), env, harness::Clock::now() + kDeadline, compositorError);
  }
  runtime.Write(".keep", "");
  // Wine's driver gets the same firmware text as `sim`, so a test finds the same device values
  // with either build.
  if (auto setup = WineSetupFromEnvironment()) {
    wine = std::make_unique<WineCopies>(std::move(*setup), display, kFirmware);
  }
}

// The connection comes first: when it failed, the constructor returned early and both manager
// errors are empty although nothing was started.
void PopupOnX::SetUp() {
  ASSERT_NE(x.Get(), nullptr) << (weston ? weston->Error() : server.Error());
  ASSERT_EQ(compositorError, "");
  ASSERT_EQ(managerError, "");
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
}

std::unique_ptr<harness::ChildProcess> PopupOnX::StartQuillon(const std::string& onDisplay,
                                                              Console console) {
  // On the panel, away from the popup: no button starts hot under the pointer.
  if (x.Get() != nullptr) input.MoveTo(0, 0);
  // Under Wine `onDisplay` has no effect: the copies show on the display given to `WineCopies`
  // when it was built.
  if (wine) {
    auto copy = wine->Start(console);
    // ADD_FAILURE, since an ASSERT cannot be used in a function that returns a value.
    if (copy == nullptr) ADD_FAILURE() << wine->Error();
    return copy;
  }
  // An inactive console: logind's session is online, not in the foreground.
  machine.Write("run/systemd/sessions/7", console == Console::kActive
                                              ? "STATE=active\nREMOTE=no\n"
                                              : "STATE=online\nREMOTE=no\n");
  // Both outputs are piped because they are the test's only view of the copy: `ReportedEnding`
  // picks the power actions from the error output, and `LinesSoFar` reads the standard output.
  return std::make_unique<harness::ChildProcess>(
      std::vector<std::string>{QUILLON_PATH},
      harness::EnvironmentWith({{"PLATFORM_ROOT", machine.Path().string()},
                                {"PLATFORM_DEVICE_DIR", sim.DeviceDir().string()},
                                {"XDG_RUNTIME_DIR", runtime.Path().string()},
                                {"PLATFORM_REAL_POWER_ACTIONS", ""},
                                {"PLATFORM_DISPLAY", ""},
                                {"WAYLAND_DISPLAY", ""},
                                {"DISPLAY", onDisplay}}),
      harness::ChildStreams{.out = harness::Stream::kPipe, .err = harness::Stream::kPipe});
}

// Looks again and again until count, stacking and focus are right in one and the same look.
// `popup` is filled only on success.
bool PopupOnX::WaitForPopup(const harness::ChildProcess& copy, Popup* popup) const {
  // Kept outside the lambda so that the failure message can show what the last look found.
  std::vector<harness::TopLevel> windows;
  ::Window focus = 0;
  const bool shown = x.WaitUntil(
      [&] {
        windows = harness::TopLevelsOf(x, copy.Pid());
        int revert = 0;
        XGetInputFocus(x.Get(), &focus, &revert);
        // The backdrop, the window with an alpha channel, below the dialog.
        if (windows.size() != 2 || windows[0].depth != 32) return false;
        // Wine leaves the X focus of its windows to a window manager, which offers it to a
        // mapped window; with none on the server, the fixture does that.
        if (wine && (focus == PointerRoot || focus == None || focus == x.Root())) {
          // Answers false even after setting the focus: the next look has to read it back from the
          // server before the popup counts as shown.
          XSetInputFocus(x.Get(), windows[1].id, RevertToParent, CurrentTime);
          XSync(x.Get(), False);
          return false;
        }
        if (focus != windows[1].id) return false;
        if (popup != nullptr) *popup = Popup{windows[0], windows[1]};
        return true;
      },
      Clock::now() + kDeadline);
  if (!shown) {
    std::ostringstream seen;
    for (const harness::TopLevel& w : windows) {
      seen << " 0x" << std::hex << w.id << std::dec << " \"" << w.title << "\" depth " << w.depth
           << " at (" << w.x << ", " << w.y << ") " << w.width << "x" << w.height
           << (w.overrideRedirect ? " override-redirect" : "") << ";";
    }
    ADD_FAILURE() << "windows, bottom to top:" << seen.str() << " focus 0x" << std::hex << focus;
  }
  return shown;
}

// Exactly one face may be hot, and the others must already be drawn as normal ones, so a
// half-painted popup does not pass. With a `hot` outside 1 to 4, all four faces would have to be
// normal.
bool PopupOnX::WaitForHotButton(int left, int top, int hot) const {
  bool held = false;
  harness::WaitForScreen(
      x, left, top, kPopupWidth, kPopupHeight,
      [&](const harness::ScreenArea& s) {
        for (int k = kSleep; k <= kDoNothing; ++k) {
          // In screen coordinates: for Hibernate (k = 2) the face starts at left + 7 + 178 = left
          // + 185.
          const int faceLeft = left + kFaceLeft + kFaceWidth * (k - 1);
          const int faceTop = top + kFaceTop;
          // The frame is sampled near the bottom right corner, at (176, 64) within the 178 x 66
          // face, well away from the top line tested below.
          const bool hotFrame =
              s.At(faceLeft + kFaceWidth - 2, faceTop + kFaceHeight - 2) == kHotFrame;
          if (hotFrame != (k == hot)) return false;
          if (k != hot && s.At(faceLeft, faceTop) != kNormalTopLine) return false;
        }
        return true;
      },
      Clock::now() + kDeadline, &held);
  return held;
}

// Both ways end in an exit code, and 0 means the value was taken.
bool PopupOnX::SetDevice(const std::string& id, const std::string& value) const {
  return (wine ? wine->SetDevice(id, value) : sim.Sim({"status", id, value}).exitCode) == 0;
}

// The wait comes first, so that Wine's trace and record are read after the copy's end. Under Wine
// the actions found there replace those from the pipe, and `ActionsOf` must know whether the copy
// ended to judge if its session can be used again.
Ending PopupOnX::EndOf(harness::ChildProcess& copy) const {
  Ending ending = ReportedEnding(copy);
  if (wine) ending.powerActions = wine->ActionsOf(copy, ending.exitCode.has_value());
  return ending;
}

Ending PopupOnX::ReportedEnding(harness::ChildProcess& copy) {
  Ending ending;
  // Past the deadline `exitCode` stays empty, but the error output is still searched, so a stuck
  // copy's actions show in the test's result.
  if (const auto status = copy.WaitForExit(Clock::now() + kDeadline)) {
    ending.exitCode = harness::ExitCode(*status);
  }
  std::istringstream err(copy.Err());
  for (std::string line; std::getline(err, line);) {
    // Matches only at the start of a line and keeps the whole line, arguments included, for
    // comparison with constants such as `kPowerOffAction`.
    if (line.rfind("SetSuspendState(", 0) == 0 || line.rfind("ExitWindowsEx(", 0) == 0) {
      ending.powerActions.push_back(line);
    }
  }
  return ending;
}

// Gives the parameterised tests readable name endings in place of an index.
std::string CompositorName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Composited" : "Plain";
}

}  // namespace x11_test
