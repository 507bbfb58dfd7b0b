// The Linux host in this process on a real X server: the screen's dpi and work area as the root
// window's properties give them, a request for the display stops the server's screen saver, and
// another client holding the keyboard (as a screen locker does) makes the input desktop
// unreachable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/process/scoped_env.h"
#include "harness/x/xvfb_server.h"
#include "linux/host.h"
#include "platform/power.h"
#include "platform/scripted_host.h"

// Xlib last: its macros (None, Bool, Status) would reach the headers above.
#include <X11/Xatom.h>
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

// The root's RESOURCE_MANAGER property, as xrdb sets it.
void SetResources(const harness::XConnection& x, const std::string& resources) {
  XChangeProperty(x.Get(), x.Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(x.Get(), False);
}

// A CARDINAL list on the root, as a window manager sets it; an empty list removes the property.
void SetCardinals(const harness::XConnection& x, const char* name,
                  const std::vector<long>& values) {
  if (values.empty()) {
    XDeleteProperty(x.Get(), x.Root(), x.Intern(name));
  } else {
    XChangeProperty(x.Get(), x.Root(), x.Intern(name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
  }
  XSync(x.Get(), False);
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST(LinuxHostDpiOnX, XftDpiThenTheScreensMillimetresClampedTo24To960) {
  const struct {
    const char* what;
    int serverDpi;  // the screen's millimetres are its width at this dpi
    std::optional<std::string> resources;
    UINT dpi;
  } cases[] = {
      {"no resources: the millimetres", 120, std::nullopt, 120},
      {"resources without Xft.dpi", 120, "Xft.antialias:\t1\n", 120},
      {"Xft.dpi", 120, "Xft.antialias:\t1\nXft.dpi:\t144\n", 144},
      {"a fractional Xft.dpi rounds", 120, "Xft.dpi:\t96.6\n", 97},
      {"Xft.dpi above 960: the millimetres", 120, "Xft.dpi:\t1000\n", 120},
      {"Xft.dpi below 24: the millimetres", 120, "Xft.dpi:\t20\n", 120},
      {"Xft.dpi not a number: the millimetres", 120, "Xft.dpi:\tlarge\n", 120},
      {"millimetres giving more than 960", 2000, std::nullopt, 960},
      {"millimetres giving less than 24", 10, std::nullopt, 24},
  };
  ScriptedHost files;  // only for its private folder
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv noHeadless{"PLATFORM_DISPLAY", nullptr};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::XvfbServer server{{.width = 640, .height = 480, .dpi = c.serverDpi}};
    ASSERT_FALSE(server.Display().empty()) << server.Error();
    harness::XConnection x{server.Display()};
    ASSERT_NE(x.Get(), nullptr);
    if (c.resources) SetResources(x, *c.resources);
    ScopedEnv display{"DISPLAY", server.Display().c_str()};
    LinuxHost host;
    EXPECT_EQ(host.Screen().Info().dpi, c.dpi);
  }
}

TEST_F(LinuxHostOnX, TheWorkAreaIsTheCurrentDesktopsWhenItLiesOnTheScreen) {
  const RECT screen{0, 0, 640, 480};
  const struct {
    const char* what;
    std::vector<long> workAreas;  // x, y, width, height per desktop
    std::vector<long> currentDesktop;
    RECT workArea;
  } cases[] = {
      {"no work area", {}, {}, screen},
      {"one desktop, no current one", {0, 30, 640, 420}, {}, {0, 30, 640, 450}},
      {"the first of two", {0, 0, 640, 450, 40, 0, 600, 480}, {0}, {0, 0, 640, 450}},
      {"the second of two", {0, 0, 640, 450, 40, 0, 600, 480}, {1}, {40, 0, 640, 480}},
      {"a current desktop past the list", {0, 0, 640, 450}, {1}, screen},
      {"an area past the screen's right edge", {0, 0, 641, 450}, {0}, screen},
      {"an area past the screen's bottom edge", {0, 30, 640, 451}, {0}, screen},
      {"an empty area", {10, 10, 0, 0}, {0}, screen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCardinals(x, "_NET_WORKAREA", c.workAreas);
    SetCardinals(x, "_NET_CURRENT_DESKTOP", c.currentDesktop);
    LinuxHost host;
    const RECT area = host.Screen().Info().workArea;
    EXPECT_TRUE(SameRect(area, c.workArea)) << Describe(area);
  }
}

// A window manager's work areas per monitor (Mutter's _GTK_WORKAREAS_D<desktop>) are the current
// desktop's, whichever desktop the program starts on, and come before _NET_WORKAREA.
TEST_F(LinuxHostOnX, TheWorkAreaPerMonitorIsTheCurrentDesktops) {
  const RECT screen{0, 0, 640, 480};
  const struct {
    const char* what;
    std::vector<long> first;   // _GTK_WORKAREAS_D0
    std::vector<long> second;  // _GTK_WORKAREAS_D1
    std::vector<long> workAreas;
    std::vector<long> currentDesktop;
    RECT workArea;
  } cases[] = {
      {"the first desktop's",
       {0, 0, 640, 440},
       {0, 10, 640, 470},
       {0, 30, 640, 420},
       {0},
       {0, 0, 640, 440}},
      {"the second desktop's", {0, 0, 640, 440}, {0, 10, 640, 470}, {}, {1}, {0, 10, 640, 480}},
      {"none for the second desktop: _NET_WORKAREA's",
       {0, 0, 640, 440},
       {},
       {0, 0, 640, 450, 40, 0, 600, 480},
       {1},
       {40, 0, 640, 480}},
      {"none at all", {}, {}, {}, {1}, screen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetCardinals(x, "_GTK_WORKAREAS_D0", c.first);
    SetCardinals(x, "_GTK_WORKAREAS_D1", c.second);
    SetCardinals(x, "_NET_WORKAREA", c.workAreas);
    SetCardinals(x, "_NET_CURRENT_DESKTOP", c.currentDesktop);
    LinuxHost host;
    const RECT area = host.Screen().Info().workArea;
    EXPECT_TRUE(SameRect(area, c.workArea)) << Describe(area);
  }
}

TEST_F(LinuxHostOnX, TheWorkAreaIsReadAgainWhenTheDesktopOrTheAreasChange) {
  SetCardinals(x, "_NET_WORKAREA", {0, 0, 640, 450, 40, 0, 600, 480});
  SetCardinals(x, "_NET_CURRENT_DESKTOP", {0});
  LinuxHost host;
  platform::Display& screen = host.Screen();
  // Waits on the display's own events until its work area is `expected`, or the deadline.
  auto becomes = [&](const RECT& expected) {
    const auto deadline = Deadline();
    while (!SameRect(screen.Info().workArea, expected)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      screen.WaitForEvents(std::uint64_t{100});
    }
    return true;
  };
  ASSERT_TRUE(becomes({0, 0, 640, 450}));
  SetCardinals(x, "_NET_CURRENT_DESKTOP", {1});
  EXPECT_TRUE(becomes({40, 0, 640, 480})) << Describe(screen.Info().workArea);
  SetCardinals(x, "_NET_WORKAREA", {0, 0, 640, 450, 0, 20, 640, 460});
  EXPECT_TRUE(becomes({0, 20, 640, 480})) << Describe(screen.Info().workArea);
  // The window manager's per-monitor areas of the desktop now current.
  SetCardinals(x, "_GTK_WORKAREAS_D1", {0, 0, 640, 470});
  EXPECT_TRUE(becomes({0, 0, 640, 470})) << Describe(screen.Info().workArea);
}

TEST_F(LinuxHostOnX, TheDpiIsReadAgainWhenTheResourcesChange) {
  SetResources(x, "Xft.dpi:\t120\n");
  LinuxHost host;
  platform::Display& screen = host.Screen();
  ASSERT_EQ(screen.Info().dpi, 120u);
  // As a settings daemon does when the person picks another scale: xrdb rewrites the root's
  // resources while the program runs.
  SetResources(x, "Xft.antialias:\t1\nXft.dpi:\t192\n");
  const auto deadline = Deadline();
  while (screen.Info().dpi != 192 && std::chrono::steady_clock::now() < deadline) {
    screen.WaitForEvents(std::uint64_t{100});
  }
  EXPECT_EQ(screen.Info().dpi, 192u);
}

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
