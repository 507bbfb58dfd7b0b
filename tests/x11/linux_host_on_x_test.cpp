// The Linux host in this process on a real X server: a request for the display stops the
// server's screen saver, and another client holding the keyboard (as a screen locker does)
// makes the input desktop unreachable.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/process/scoped_env.h"
#include "harness/x/xvfb_server.h"
#include "linux/host.h"
#include "platform/power.h"
#include "platform/scripted_host.h"

// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "harness/x/x_connection.h"

namespace platform {
namespace {

using harness::ScopedEnv;

class LinuxHostOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.Display().empty()) << server.Error();
    ASSERT_NE(x.Get(), nullptr);
  }

  static std::chrono::steady_clock::time_point Deadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(10);
  }

  harness::XvfbServer server{{.width = 640, .height = 480}};
  harness::XConnection x{server.Display()};
  ScriptedHost files;  // only for its private folder: a machine without logind sessions
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv display{"DISPLAY", server.Display().c_str()};
  ScopedEnv noHeadless{"PLATFORM_DISPLAY", nullptr};
};

TEST_F(LinuxHostOnX, ARequestForTheDisplayStopsTheScreenSaver) {
  int eventBase = 0;
  int errorBase = 0;
  ASSERT_TRUE(XScreenSaverQueryExtension(x.Get(), &eventBase, &errorBase));
  XScreenSaverSelectInput(x.Get(), x.Root(), ScreenSaverNotifyMask);
  auto saverState = [&] {
    XScreenSaverInfo info{};
    XScreenSaverQueryInfo(x.Get(), x.Root(), &info);
    return info.state;
  };
  XForceScreenSaver(x.Get(), ScreenSaverActive);
  XSync(x.Get(), False);
  ASSERT_TRUE(x.WaitUntil([&] { return saverState() == ScreenSaverOn; }, Deadline()));

  LinuxHost host;
  host.Perform(Effect{"SetThreadExecutionState", {ES_DISPLAY_REQUIRED}});
  EXPECT_TRUE(x.WaitUntil([&] { return saverState() == ScreenSaverOff; }, Deadline()));
}

TEST_F(LinuxHostOnX, AKeyboardHeldByAnotherClientLocksTheInputDesktop) {
  LinuxHost host;
  EXPECT_TRUE(host.InputDesktopOpenable()) << "the server answers and nobody holds the keyboard";
  ASSERT_EQ(XGrabKeyboard(x.Get(), x.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(x.Get(), False);
  EXPECT_FALSE(host.InputDesktopOpenable()) << "a screen locker's grab";
  XUngrabKeyboard(x.Get(), CurrentTime);
  XSync(x.Get(), False);
  EXPECT_TRUE(host.InputDesktopOpenable());
}

}  // namespace
}  // namespace platform
