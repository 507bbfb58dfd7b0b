// The popup's mouse: a click on a button carries out its choice exactly once; a press dragged
// off the button and released elsewhere does nothing.
#include "popup_fixture.h"

namespace popup_test {
namespace {

using Mouse = PopupTest;

TEST_F(Mouse, AClickOnEachButtonCarriesOutItsChoiceOnce) {
  const struct {
    MenuChoice choice;
    std::vector<std::string> actions;
  } cases[] = {
      {kChoiceSleep, {"SetSuspendState(0, 0, 0)"}},
      {kChoiceHibernate, {"SetSuspendState(1, 0, 0)"}},
      {kChoiceShutDown, {"ExitWindowsEx(12, 0x80020003)"}},
      {kChoiceDoNothing, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    host.effects.clear();
    // Preselected Hibernate, so the click is what decides.
    host.powerButton = platform::PowerButtonPolicy{PowerActionHibernate, PowerActionHibernate};
    ClickChoice(c.choice);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_EQ(PowerActions(), c.actions);
    EXPECT_EQ(foregroundAfterEnd, nullptr);
  }
}

// The popup is off the screen before the system suspends, so it is not seen on resume.
TEST_F(Mouse, BothWindowsAreHiddenBeforeThePowerAction) {
  HWND windows[2] = {};
  std::vector<bool> visibleAtAction;
  host.onPerform = [&](const platform::Effect& effect) {
    if (effect.call != "SetSuspendState") return;
    for (HWND w : windows) visibleAtAction.push_back(::IsWindowVisible(w) != FALSE);
  };
  host.Then([&] {
    windows[0] = Backdrop().m_hWnd;
    windows[1] = Dialog().m_hWnd;
  });
  ClickChoice(kChoiceSleep);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(visibleAtAction, (std::vector<bool>{false, false}));
}

TEST_F(Mouse, APressDraggedOffTheButtonAndReleasedElsewhereDoesNothing) {
  const struct {
    const char* what;
    POINT releaseAt;
  } cases[] = {
      {"released on the question", {kPopupX + 300, kPopupY + 60}},
      {"released on another button", ButtonCentre(kChoiceDoNothing)},
      {"released outside the popup", {100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
    const POINT press = ButtonCentre(kChoiceShutDown);
    bool open = false;
    host.MoveTo(press.x, press.y)
        .Press(press.x, press.y)
        .MoveTo(c.releaseAt.x, c.releaseAt.y)
        .Release(c.releaseAt.x, c.releaseAt.y)
        .Then([&] { open = Dialog().IsWindowVisible() != FALSE; })
        .KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_TRUE(PowerActions().empty());
  }
}

// After a press dragged off a button, the keyboard focus goes back to the highlighted button, so
// Enter carries out the choice the user sees, not the one that was pressed and abandoned.
TEST_F(Mouse, EnterAfterAnAbandonedPressCarriesOutTheHighlightedChoice) {
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  const POINT press = ButtonCentre(kChoiceShutDown);
  const POINT release = ButtonCentre(kChoiceDoNothing);
  MenuChoice focused = kChoiceNone;
  host.MoveTo(press.x, press.y)
      .Press(press.x, press.y)
      .MoveTo(release.x, release.y)
      .Release(release.x, release.y)
      .Then([&] { focused = FocusedChoice(Dialog()); })
      .KeyDown(VK_RETURN);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(focused, kChoiceSleep);
  EXPECT_EQ(PowerActions(), (std::vector<std::string>{"SetSuspendState(0, 0, 0)"}));
}

}  // namespace
}  // namespace popup_test
