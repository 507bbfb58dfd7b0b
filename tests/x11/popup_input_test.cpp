// Real keys and pointer on the popup: arrows and Tab (also with Shift) move the choice, wrapping
// around the buttons, and Enter carries it out, other keys change nothing, Escape ends it with
// nothing done; a click on each button carries out its choice; a drag from the dialog's background
// moves both windows; a press on a see-through pixel of the rim reaches the window below it.
#include <X11/keysym.h>
#include <gmock/gmock.h>

#include "harness/x/x_window_below.h"
#include "popup_x_fixture.h"

namespace x11_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct Keystroke {
  KeySym key;
  bool shift;
};

TEST_F(PopupOnX, KeysMoveTheChoiceAndEnterCarriesItOutOrEscapeEndsIt) {
  const struct {
    const char* name;
    std::vector<Keystroke> keys;
    std::vector<std::string> actions;
    bool linuxOnly = false;
  } cases[] = {
      {"Right, Right, Enter",
       {{XK_Right, false}, {XK_Right, false}, {XK_Return, false}},
       {kPowerOffAction}},
      {"Escape", {{XK_Escape, false}}, {}},
      {"Tab, Enter", {{XK_Tab, false}, {XK_Return, false}}, {kHibernateAction}},
      // Shift+Tab comes as ISO_Left_Tab; the popup steps forward for it as for Tab.
      {"Shift+Tab twice, Enter",
       {{XK_Tab, true}, {XK_Tab, true}, {XK_Return, false}},
       {kPowerOffAction}},
      // The choice wraps around the four buttons.
      {"Tab four times, Enter",
       {{XK_Tab, false}, {XK_Tab, false}, {XK_Tab, false}, {XK_Tab, false}, {XK_Return, false}},
       {kSleepAction}},
      // The arrows wrap too; there Windows' dialog manager (Wine's too) moves the focus by rules
      // of its own (GetNextDlgGroupItem), so these are the Linux build's alone.
      {"Right four times, Enter",
       {{XK_Right, false},
        {XK_Right, false},
        {XK_Right, false},
        {XK_Right, false},
        {XK_Return, false}},
       {kSleepAction},
       /*linuxOnly=*/true},
      {"Left, Enter", {{XK_Left, false}, {XK_Return, false}}, {}, /*linuxOnly=*/true},
      {"Left, Left, Enter",
       {{XK_Left, false}, {XK_Left, false}, {XK_Return, false}},
       {kPowerOffAction},
       /*linuxOnly=*/true},
      {"A letter and Space change nothing: Enter on Sleep",
       {{XK_a, false}, {XK_space, false}, {XK_Return, false}},
       {kSleepAction}},
  };
  for (const auto& c : cases) {
    if (c.linuxOnly && UnderWine()) continue;
    SCOPED_TRACE(c.name);
    auto copy = StartQuillon();
    ASSERT_TRUE(WaitForPopup(*copy));
    for (const Keystroke& k : c.keys) input.Key(k.key, k.shift);
    const Ending ending = EndOf(*copy);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_THAT(ending.powerActions, ElementsAreArray(c.actions));
  }
}

using Pointer = PopupOnEitherX;

TEST_P(Pointer, AClickOnEachButtonCarriesOutItsChoice) {
  const struct {
    int button;
    std::vector<std::string> actions;
  } cases[] = {
      {1, {kSleepAction}},
      {2, {kHibernateAction}},
      {3, {kPowerOffAction}},
      {4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto copy = StartQuillon();
    ASSERT_TRUE(WaitForPopup(*copy));
    ASSERT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
    const XPoint at = ButtonCentre(kPopupX, kPopupY, c.button);
    input.Click(at.x, at.y);
    const Ending ending = EndOf(*copy);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_THAT(ending.powerActions, ElementsAreArray(c.actions));
  }
}

TEST_P(Pointer, ADragFromTheDialogsBackgroundMovesBothWindows) {
  auto copy = StartQuillon();
  Popup popup;
  ASSERT_TRUE(WaitForPopup(*copy, &popup));
  ASSERT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
  // Above the question, where only the dialog's key-coloured background lies.
  const int pressX = kPopupX + 363;
  const int pressY = kPopupY + 30;
  input.MoveTo(pressX, pressY);
  input.Press();
  input.MoveTo(pressX + 10, pressY + 5);
  input.MoveTo(pressX + 30, pressY + 20);
  input.Release();

  std::vector<harness::TopLevel> now;
  const bool moved = x.WaitUntil(
      [&] {
        now = harness::TopLevelsOf(x, copy->Pid());
        return now.size() == 2 &&
               std::all_of(now.begin(), now.end(), [](const harness::TopLevel& w) {
                 return w.x == kPopupX + 30 && w.y == kPopupY + 20;
               });
      },
      Clock::now() + kDeadline);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(moved) << "backdrop at (" << now[0].x << ", " << now[0].y << "), dialog at ("
                     << now[1].x << ", " << now[1].y << ")";
  EXPECT_TRUE(WaitForHotButton(kPopupX + 30, kPopupY + 20, kSleep));
  EXPECT_EQ(harness::TopLevelsOf(x, copy->Pid()).front().id, popup.backdrop.id);

  input.Key(XK_Escape);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, IsEmpty());
}

TEST_P(Pointer, APressOnTheRimReachesTheWindowBelow) {
  constexpr std::uint32_t kBelow = Rgb(200, 60, 20);
  harness::XWindowBelow below(server.Display(), kPopupX - 40, kPopupY - 40, kPopupWidth + 80,
                              kPopupHeight + 80, kBelow);
  ASSERT_TRUE(below.Shown());
  auto copy = StartQuillon();
  ASSERT_TRUE(WaitForPopup(*copy));
  ASSERT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
  // The rim's see-through pixel shows the window below, and a press there lands on it.
  const int rimX = kPopupX;
  const int rimY = kPopupY + 90;
  bool held = false;
  harness::WaitForScreen(
      x, rimX, rimY, 1, 1, [&](const harness::ScreenArea& s) { return s.At(rimX, rimY) == kBelow; },
      Clock::now() + kDeadline, &held);
  EXPECT_TRUE(held);
  input.Click(rimX, rimY);
  const std::optional<XPoint> press = below.WaitForPress(Clock::now() + kDeadline);
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->x, rimX);
  EXPECT_EQ(press->y, rimY);

  // The popup stays where it was and still takes its keys.
  const std::vector<harness::TopLevel> after = harness::TopLevelsOf(x, copy->Pid());
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].x, kPopupX);
  EXPECT_EQ(after[0].y, kPopupY);
  input.Key(XK_Escape);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(X, Pointer, ::testing::Values(false, true), CompositorName);

}  // namespace
}  // namespace x11_test
