// The X display's choice of the screen among an X server's monitors, as a table of monitor
// layouts: the primary monitor (marked, else the first) is the screen, the work area is the
// window manager's cut to it, the virtual screen is the whole root; a popup centred in that work
// area lies wholly on the primary monitor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/x11/monitors.h"

namespace platform::x11 {
namespace {

std::string Describe(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Where the popup (726 x 179, centred as its 732 x 208 framed template) lands in a work area.
RECT CentredPopup(const RECT& work) {
  const int left = work.left + (work.right - work.left - 732) / 2;
  const int top = work.top + (work.bottom - work.top - 208) / 2;
  return RECT{left, top, left + 726, top + 179};
}

constexpr RECT kLeft{0, 0, 1024, 768};
constexpr RECT kRight{1024, 0, 2304, 800};
constexpr RECT kBoth{0, 0, 2304, 800};

TEST(X11Monitors, TheScreenIsThePrimaryMonitorAndTheWorkAreaIsCutToIt) {
  const struct {
    const char* what;
    ScreenFacts facts;
    RECT monitor;
    RECT workArea;
  } cases[] = {
      {"one monitor, no work area",
       {1280, 800, {{{0, 0, 1280, 800}, true}}, {}, {}, {}},
       {0, 0, 1280, 800},
       {0, 0, 1280, 800}},
      {"one monitor under a top panel",
       {1280, 800, {{{0, 0, 1280, 800}, false}}, {}, RECT{0, 32, 1280, 800}, {}},
       {0, 0, 1280, 800},
       {0, 32, 1280, 800}},
      {"primary on the left, a work area over both",
       {2304, 800, {{kLeft, true}, {kRight, false}}, {}, kBoth, {}},
       kLeft,
       kLeft},
      {"primary on the right, a work area over both",
       {2304, 800, {{kLeft, false}, {kRight, true}}, {}, kBoth, {}},
       kRight,
       kRight},
      {"none marked: the first, though it lies on the right",
       {2304, 800, {{kRight, false}, {kLeft, false}}, {}, kBoth, {}},
       kRight,
       kRight},
      {"a panel on the left monitor: the one work area rectangle loses its rows on both",
       {2304, 800, {{kLeft, false}, {kRight, true}}, {}, RECT{0, 32, 2304, 800}, {}},
       kRight,
       {1024, 32, 2304, 800}},
      {"a panel on the primary monitor only",
       {2304, 800, {{kLeft, true}, {kRight, false}}, {}, RECT{0, 32, 2304, 800}, {}},
       kLeft,
       {0, 32, 1024, 768}},
      {"per-monitor work areas: the panel's monitor is not the primary",
       {2304,
        800,
        {{kLeft, false}, {kRight, true}},
        {},
        RECT{0, 32, 2304, 800},
        {RECT{0, 32, 1024, 768}, kRight}},
       kRight,
       kRight},
      {"per-monitor work areas in another order: the one over the primary",
       {2304,
        800,
        {{kLeft, true}, {kRight, false}},
        {},
        RECT{0, 32, 2304, 800},
        {kRight, RECT{0, 32, 1024, 768}}},
       kLeft,
       {0, 32, 1024, 768}},
      {"monitors stacked, the primary below",
       {1920,
        1880,
        {{{0, 0, 1920, 1080}, false}, {{0, 1080, 1280, 1880}, true}},
        {},
        RECT{0, 0, 1920, 1880},
        {}},
       {0, 1080, 1280, 1880},
       {0, 1080, 1280, 1880}},
      {"Xinerama's screens where RandR has none",
       {2304, 800, {}, {{kLeft, false}, {kRight, false}}, kBoth, {}},
       kLeft,
       kLeft},
      {"RandR lists only Xinerama's first screen (Xephyr +xinerama)",
       {2304, 800, {{kLeft, false}}, {{kLeft, false}, {kRight, false}}, kBoth, {}},
       kLeft,
       kLeft},
      {"RandR and Xinerama agree: RandR's primary",
       {2304, 800, {{kLeft, false}, {kRight, true}}, {{kLeft, false}, {kRight, false}}, kBoth, {}},
       kRight,
       kRight},
      {"no monitors listed: the root",
       {1280, 800, {}, {}, RECT{0, 20, 1280, 800}, {}},
       {0, 0, 1280, 800},
       {0, 20, 1280, 800}},
      {"a monitor past the root is cut to it",
       {1280, 800, {{{0, 0, 1400, 900}, true}}, {}, {}, {}},
       {0, 0, 1280, 800},
       {0, 0, 1280, 800}},
      {"a work area past the root is left out",
       {2304, 800, {{kLeft, false}, {kRight, true}}, {}, RECT{0, 32, 2305, 800}, {}},
       kRight,
       kRight},
      {"a work area beside the primary: the whole monitor",
       {2304, 800, {{kLeft, false}, {kRight, true}}, {}, RECT{0, 0, 1024, 768}, {}},
       kRight,
       kRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenLayout layout = ChooseScreenLayout(c.facts);
    EXPECT_TRUE(Same(layout.monitor, c.monitor)) << Describe(layout.monitor);
    EXPECT_TRUE(Same(layout.workArea, c.workArea)) << Describe(layout.workArea);
    EXPECT_TRUE(Same(layout.virtualScreen, RECT{0, 0, c.facts.rootWidth, c.facts.rootHeight}))
        << Describe(layout.virtualScreen);
    const RECT popup = CentredPopup(layout.workArea);
    EXPECT_TRUE(Inside(popup, layout.monitor)) << Describe(popup);
    EXPECT_TRUE(Inside(popup, layout.workArea)) << Describe(popup);
  }
}

TEST(X11Monitors, MonitorsAreRandrsUnlessXineramaListsMore) {
  ScreenFacts facts{2304, 800, {{kLeft, false}}, {{kLeft, false}, {kRight, false}}, {}, {}};
  EXPECT_EQ(MonitorsOf(facts).size(), 2u);
  facts.randrMonitors = {{kLeft, false}, {kRight, true}};
  const std::vector<Monitor> monitors = MonitorsOf(facts);
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(monitors[1].primary);
  facts.randrMonitors = {{{3000, 0, 3100, 100}, true}};  // wholly off the root: dropped
  facts.xineramaScreens = {};
  ASSERT_EQ(MonitorsOf(facts).size(), 1u);
  EXPECT_TRUE(Same(MonitorsOf(facts)[0].rect, kBoth));
}

}  // namespace
}  // namespace platform::x11
