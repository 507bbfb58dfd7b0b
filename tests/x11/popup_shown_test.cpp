// The popup as it shows on an X server: two windows of the program, centred in the work area,
// described to a window manager (class, process, icon, owner), the keyboard focus on them, the
// preselected button hot, the screen's pixel facts (popup_pixel_facts.h) and the rim showing the
// desktop; the Sleep caption follows Snapwake within one probe of the simulator's switch.
#include <X11/keysym.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "popup_pixel_facts.h"
#include "popup_x_fixture.h"

namespace x11_test {
namespace {

using Shown = PopupOnEitherX;

TEST_P(Shown, CentredInTheWorkAreaWithThePreselectedButtonHotOverTheDesktop) {
  auto copy = StartQuillon();
  Popup popup;
  ASSERT_TRUE(WaitForPopup(*copy, &popup));
  for (const harness::TopLevel* w : {&popup.backdrop, &popup.dialog}) {
    EXPECT_EQ(w->x, kPopupX);
    EXPECT_EQ(w->y, kPopupY);
    EXPECT_EQ(w->width, kPopupWidth);
    EXPECT_EQ(w->height, kPopupHeight);
    // The class is each X port's own choice: Wine names it after the executable.
    if (!UnderWine()) {
      EXPECT_EQ(w->resName, "quillon");
      EXPECT_EQ(w->resClass, "Quillon");
    }
    // The program's icon, the 32-pixel image of its group 128, with opaque pixels in it.
    const std::vector<unsigned long> icon = harness::IconOf(x, w->id);
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    EXPECT_EQ(icon[0], 32u);
    EXPECT_EQ(icon[1], 32u);
    EXPECT_TRUE(std::any_of(icon.begin() + 2, icon.end(),
                            [](unsigned long argb) { return (argb >> 24 & 0xFF) == 0xFF; }));
  }
  // The dialog is owned by the translucent backdrop. The backdrop is the window manager's to
  // stack and focus; the dialog, an owned popup without a caption, is override-redirect: the
  // program keeps it exactly over its owner. (Wine's X driver decides these by rules of its own:
  // it leaves the dialog to the window manager too, naming no owner.)
  if (!UnderWine()) {
    EXPECT_EQ(popup.dialog.transientFor, popup.backdrop.id);
    EXPECT_FALSE(popup.backdrop.overrideRedirect);
    EXPECT_TRUE(popup.dialog.overrideRedirect);
  }

  // The power key sleeps: Sleep is preselected.
  EXPECT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
  // The screen's pixels, as on every build. Without a compositing manager Wine leaves a layered
  // window's partly transparent pixels unblended (Windows always composes them).
  const bool blended = GetParam() || !UnderWine();
  std::string broken;
  bool facts = false;
  harness::WaitForScreen(
      x, kPopupX, kPopupY, kPopupWidth, kPopupHeight,
      [&](const harness::ScreenArea& s) {
        broken = BrokenPixelFact(
            s, kSleep, [](int, int) { return kDesktop; }, blended);
        return broken.empty();
      },
      Clock::now() + kDeadline, &facts);
  EXPECT_TRUE(facts) << broken;
  // A see-through pixel of the rim shows the desktop.
  bool held = false;
  harness::WaitForScreen(
      x, kPopupX, kPopupY + 90, 1, 1,
      [](const harness::ScreenArea& s) { return s.At(kPopupX, kPopupY + 90) == kDesktop; },
      Clock::now() + kDeadline, &held);
  EXPECT_TRUE(held);

  input.Key(XK_Escape);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, ::testing::IsEmpty());
}

// The white caption's width on the Sleep face: pixels with every channel at 128 or more are
// text (nothing else on the face is that bright).
int SleepCaptionWidth(const harness::ScreenArea& s) {
  int left = s.left + s.width;
  int right = s.left;
  for (int y = s.top; y < s.top + s.height; ++y) {
    for (int col = s.left; col < s.left + s.width; ++col) {
      const std::uint32_t c = s.At(col, y);
      if (std::min({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) < 128) continue;
      left = std::min(left, col);
      right = std::max(right, col + 1);
    }
  }
  return std::max(right - left, 0);
}

TEST_P(Shown, SnapwakeSwitchedOnWidensTheSleepCaptionAtTheNextProbe) {
  auto copy = StartQuillon();
  ASSERT_TRUE(WaitForPopup(*copy));
  ASSERT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
  const int faceLeft = kPopupX + kFaceLeft;
  const int faceTop = kPopupY + kFaceTop;
  const int before =
      SleepCaptionWidth(harness::ReadScreen(x, faceLeft, faceTop, kFaceWidth, kFaceHeight));
  ASSERT_GT(before, 0);

  // The probes so far, the first at the start, are behind us; each probe writes one line.
  ASSERT_FALSE(LinesSoFar(*copy).empty());
  ASSERT_TRUE(SetDevice(kSnapwake, "1"));
  bool held = false;
  const harness::ScreenArea after = harness::WaitForScreen(
      x, faceLeft, faceTop, kFaceWidth, kFaceHeight,
      [&](const harness::ScreenArea& s) { return SleepCaptionWidth(s) > before + 20; },
      Clock::now() + kDeadline, &held);
  EXPECT_TRUE(held) << "caption " << before << " wide, then " << SleepCaptionWidth(after);
  // The probe that saw the switch redrew it: at most one probe was under way as it happened.
  EXPECT_LE(LinesSoFar(*copy).size(), 2u);

  input.Key(XK_Escape);
  EXPECT_EQ(EndOf(*copy).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(X, Shown, ::testing::Values(false, true), CompositorName);

}  // namespace
}  // namespace x11_test
