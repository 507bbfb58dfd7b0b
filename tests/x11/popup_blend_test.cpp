// Without a compositing manager the popup's partly transparent pixels (the shadow around its
// panel) are blended by the display over what lies beneath them, as the image's alpha says: over
// the desktop's picture (_XROOTPMAP_ID), or where the root publishes none, over the screen under
// the popup; again for the popup's new place after a drag, and when the desktop's picture
// changes while it shows.
#include <X11/keysym.h>
#include <gmock/gmock.h>
#include <signal.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "harness/process/child_environment.h"
#include "harness/x/x_window_below.h"
#include "popup_pixel_facts.h"
#include "popup_x_fixture.h"

namespace x11_test {
namespace {

// Two pictures that differ at every place, so that a blend over the wrong place or the old
// picture shows.
std::uint32_t Slope(int x, int y) {
  return Rgb(static_cast<unsigned>(x * 255 / kScreenWidth),
             static_cast<unsigned>(y * 255 / kScreenHeight), 90);
}
std::uint32_t OtherSlope(int x, int y) {
  return Rgb(200, static_cast<unsigned>(255 - y * 255 / kScreenHeight),
             static_cast<unsigned>(x * 255 / kScreenWidth));
}

class Blend : public PopupOnX {
 protected:
  // Waits until the shadow of the popup at (left, top) is blended over `desktop`; the first
  // pixel that is not when the deadline passes.
  std::string WaitForShadow(int left, int top, const DesktopAt& desktop) const {
    std::string wrong;
    bool held = false;
    harness::WaitForScreen(
        x, left, top, kPopupWidth, kPopupHeight,
        [&](const harness::ScreenArea& s) {
          return (wrong = FirstWrongShadow(s, desktop)).empty();
        },
        Clock::now() + kDeadline, &held);
    return wrong;
  }

  // A drag from the dialog's background by (30, 20), as a person moves the popup.
  void Drag() const {
    const int pressX = kPopupX + 363;
    const int pressY = kPopupY + 30;
    input.MoveTo(pressX, pressY);
    input.Press();
    input.MoveTo(pressX + 10, pressY + 5);
    input.MoveTo(pressX + 30, pressY + 20);
    input.Release();
  }
};

// What happens while the popup shows.
enum class Change { kNothing, kDrag, kNewPicture, kCompositorLeaves };

TEST_F(Blend, TheShadowIsBlendedOverWhatLiesBeneathThePopup) {
  const std::uint32_t kBelow = Rgb(200, 60, 20);
  const struct {
    const char* name;
    bool picture;  // a desktop picture published, else the root's background alone
    Change change;
  } cases[] = {
      {"over the desktop's picture", true, Change::kNothing},
      {"dragged: over the picture at its new place", true, Change::kDrag},
      {"the desktop's picture changed", true, Change::kNewPicture},
      // Shown first under xcompmgr, which blends the window's own pixels.
      {"the compositor left", true, Change::kCompositorLeaves},
      // The window below covers the popup's place; the root's background is the slope.
      {"no desktop picture: over the window below", false, Change::kNothing},
      // Read from the screen again at the new place: where the popup itself showed, what lay
      // beneath it before; its right edge now lies over the root's background.
      {"no desktop picture, dragged: over the window below and the root", false, Change::kDrag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness::PublishDesktopPicture(x, Slope);
    std::unique_ptr<harness::XWindowBelow> below;
    DesktopAt desktop = Slope;
    if (!c.picture) {
      harness::ForgetDesktopPicture(x);
      below = std::make_unique<harness::XWindowBelow>(display, kPopupX - 20, kPopupY - 20,
                                                      kPopupWidth + 40, kPopupHeight + 40, kBelow);
      ASSERT_TRUE(below->Shown());
      desktop = [&](int at, int row) {
        const bool onBelow = at >= kPopupX - 20 && at < kPopupX + kPopupWidth + 20 &&
                             row >= kPopupY - 20 && row < kPopupY + kPopupHeight + 20;
        return onBelow ? kBelow : Slope(at, row);
      };
    }
    std::unique_ptr<harness::ChildProcess> compositing;
    if (c.change == Change::kCompositorLeaves) {
      std::string why;
      compositing = harness::StartCompositor(
          x.Get(), harness::EnvironmentWith({{"DISPLAY", display}}), Clock::now() + kDeadline, why);
      ASSERT_NE(compositing, nullptr) << why;
    }
    auto copy = StartQuillon();
    ASSERT_TRUE(WaitForPopup(*copy));
    EXPECT_EQ(WaitForShadow(kPopupX, kPopupY, desktop), "");
    switch (c.change) {
      case Change::kNothing:
        break;
      case Change::kDrag:
        Drag();
        EXPECT_EQ(WaitForShadow(kPopupX + 30, kPopupY + 20, desktop), "");
        break;
      case Change::kNewPicture:
        harness::PublishDesktopPicture(x, OtherSlope);
        EXPECT_EQ(WaitForShadow(kPopupX, kPopupY, OtherSlope), "");
        break;
      case Change::kCompositorLeaves:
        // The server alone would show the premultiplied pixels as they are: black.
        compositing->Stop(SIGTERM);
        EXPECT_EQ(WaitForShadow(kPopupX, kPopupY, desktop), "");
        break;
    }
    input.Key(XK_Escape);
    const Ending ending = EndOf(*copy);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_THAT(ending.powerActions, ::testing::IsEmpty());
  }
}

}  // namespace
}  // namespace x11_test
