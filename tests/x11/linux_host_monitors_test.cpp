// The Linux host in this process on X servers with monitors: on two monitors side by side
// (Xephyr with Xinerama nested in Xvfb) the screen metrics are the primary monitor's, the work
// area is cut to it and the virtual screen covers both; when RandR changes the monitors, the
// values follow.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness/process/scoped_env.h"
#include "harness/x/xephyr_server.h"
#include "harness/x/xvfb_server.h"
#include "linux/host.h"
#include "platform/scripted_host.h"
#include "platform/user_metrics.h"

// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "harness/x/x_connection.h"
#include "harness/x/x_desktop.h"

namespace platform {
namespace {

using harness::ScopedEnv;

std::string Describe(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(LinuxHostMonitorsOnX, TwoMonitorsTheScreenIsThePrimaryAndTheVirtualScreenBoth) {
  harness::XvfbServer host{{.width = 2400, .height = 900}};
  ASSERT_FALSE(host.Display().empty()) << host.Error();
  harness::XephyrServer nested(host.Display(), {{1024, 768, 0, 0}, {1280, 800, 1024, 0}});
  ASSERT_FALSE(nested.Display().empty()) << nested.Error();
  harness::XConnection x{nested.Display()};
  ASSERT_NE(x.Get(), nullptr);
  harness::PublishWorkArea(x, 0, 24, 2304, 776);

  ScriptedHost files;  // only for its private folder
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv display{"DISPLAY", nested.Display().c_str()};
  ScopedEnv noHeadless{"PLATFORM_DISPLAY", nullptr};
  LinuxHost linux;
  ScopedHost scope{linux};
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_TRUE(Same(work, RECT{0, 24, 1024, 768})) << Describe(work);
  // The resolution is Xephyr's -dpi, not the millimetres of its two screens' windows.
  EXPECT_EQ(GetDpiForSystem(), 96u);
}

// Makes the server's one monitor 1024 x 768 (a new RandR mode on its output, then the screen
// shrunk to it), as a person changing the resolution does; answers whether the server agreed.
bool ShrinkTo1024x768(const harness::XConnection& x) {
  ::Display* d = x.Get();
  XRRScreenResources* res = XRRGetScreenResources(d, x.Root());
  if (res == nullptr || res->ncrtc < 1 || res->noutput < 1) return false;
  XRRModeInfo mode{};
  char name[] = "1024x768";
  mode.width = 1024;
  mode.height = 768;
  mode.dotClock = 60UL * 1024 * 768;
  mode.hTotal = 1024;
  mode.vTotal = 768;
  mode.name = name;
  mode.nameLength = static_cast<unsigned>(std::strlen(name));
  const RRMode id = XRRCreateMode(d, x.Root(), &mode);
  XRRAddOutputMode(d, res->outputs[0], id);
  const Status set =
      XRRSetCrtcConfig(d, res, res->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0, res->outputs, 1);
  XRRFreeScreenResources(res);
  if (set != RRSetConfigSuccess) return false;
  XRRSetScreenSize(d, x.Root(), 1024, 768, 271, 203);
  XSync(d, False);
  return true;
}

TEST(LinuxHostMonitorsOnX, TheScreenFollowsAChangeOfMonitors) {
  harness::XvfbServer server{{.width = 1280, .height = 800}};
  ASSERT_FALSE(server.Display().empty()) << server.Error();
  harness::XConnection x{server.Display()};
  ASSERT_NE(x.Get(), nullptr);
  harness::PublishWorkArea(x, 0, 32, 1280, 768);
  ScriptedHost files;
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv display{"DISPLAY", server.Display().c_str()};
  ScopedEnv noHeadless{"PLATFORM_DISPLAY", nullptr};
  LinuxHost linux;
  platform::Display& screen = linux.Screen();
  ASSERT_EQ(screen.Info().width, 1280);
  ASSERT_TRUE(Same(screen.Info().workArea, RECT{0, 32, 1280, 800}));

  ASSERT_TRUE(ShrinkTo1024x768(x));
  // No window manager publishes a new work area here: the old one reaches past the smaller root
  // and is left out, so the work area is the whole monitor.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (screen.Info().width != 1024 && std::chrono::steady_clock::now() < deadline) {
    screen.WaitForEvents(std::uint64_t{100});
  }
  const DisplayInfo info = screen.Info();
  EXPECT_EQ(info.width, 1024);
  EXPECT_EQ(info.height, 768);
  EXPECT_TRUE(Same(info.virtualScreen, RECT{0, 0, 1024, 768})) << Describe(info.virtualScreen);
  EXPECT_TRUE(Same(info.workArea, RECT{0, 0, 1024, 768})) << Describe(info.workArea);
}

}  // namespace
}  // namespace platform
