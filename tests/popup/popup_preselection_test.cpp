// The popup's preselection from the power button's policy: mains and battery, the actions the
// popup offers and those it does not, an unknown line status, a policy or status that cannot be
// read, and a change of power source while the popup is open.
#include "popup_fixture.h"

namespace popup_test {
namespace {

struct Shown {
  MenuChoice choice = -1;
  ButtonLook look;
  MenuChoice focused = -1;
  int defaultId = -1;
  bool visible = false;
};

Shown ShownBy(CFDlg& dlg) {
  return Shown{dlg.m_choice, LookOf(dlg), FocusedChoice(dlg), DefaultId(dlg),
               dlg.IsWindowVisible() != FALSE};
}

using Preselection = PopupTest;

TEST_F(Preselection, FollowsThePowerButtonActionOfThePresentPowerSource) {
  const struct {
    const char* what;
    BYTE line;
    POWER_ACTION onMains;
    POWER_ACTION onBattery;
    MenuChoice expected;
  } cases[] = {
      {"mains, sleep", 1, PowerActionSleep, PowerActionShutdownOff, kChoiceSleep},
      {"mains, hibernate", 1, PowerActionHibernate, PowerActionSleep, kChoiceHibernate},
      {"mains, power off", 1, PowerActionShutdownOff, PowerActionSleep, kChoiceShutDown},
      {"battery, sleep", 0, PowerActionShutdownOff, PowerActionSleep, kChoiceSleep},
      {"battery, hibernate", 0, PowerActionSleep, PowerActionHibernate, kChoiceHibernate},
      {"battery, power off", 0, PowerActionHibernate, PowerActionShutdownOff, kChoiceShutDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.powerStatus->ACLineStatus = c.line;
    host.powerButton = platform::PowerButtonPolicy{c.onMains, c.onBattery};
    Shown shown;
    host.Then([&] { shown = ShownBy(Dialog()); }).KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);

    EXPECT_EQ(shown.choice, c.expected);
    EXPECT_EQ(shown.look.selected, c.expected);
    EXPECT_EQ(shown.look.hot, c.expected);
    EXPECT_EQ(shown.focused, c.expected);
    EXPECT_EQ(shown.defaultId, ButtonIdOf(c.expected));
    EXPECT_TRUE(shown.visible);
    // Escape ends the popup without an action.
    EXPECT_TRUE(PowerActions().empty());
    host.effects.clear();
  }
}

TEST_F(Preselection, AnActionThePopupDoesNotOfferEndsItAtOnceWithoutAnAction) {
  const struct {
    const char* what;
    BYTE line;
    POWER_ACTION onMains;
    POWER_ACTION onBattery;
  } cases[] = {
      {"mains, shut down without power-off", 1, PowerActionShutdown, PowerActionSleep},
      {"mains, none", 1, PowerActionNone, PowerActionSleep},
      {"mains, shut down and restart", 1, PowerActionShutdownReset, PowerActionSleep},
      {"battery, none", 0, PowerActionSleep, PowerActionNone},
      {"battery, shut down without power-off", 0, PowerActionShutdownOff, PowerActionShutdown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.powerStatus->ACLineStatus = c.line;
    host.powerButton = platform::PowerButtonPolicy{c.onMains, c.onBattery};
    // No script: the popup must end without waiting for anything.
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_TRUE(PowerActions().empty());
    EXPECT_EQ(foregroundAfterEnd, nullptr);
  }
}

TEST_F(Preselection, AnUnknownLineStatusLeavesTheChoiceUnsetAndThePopupOpen) {
  host.powerStatus->ACLineStatus = 255;
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionHibernate};
  Shown shown;
  host.Then([&] { shown = ShownBy(Dialog()); }).KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(shown.choice, kChoiceNone);
  EXPECT_EQ(shown.look.selected, kChoiceNone);
  EXPECT_TRUE(shown.visible);
  EXPECT_TRUE(PowerActions().empty());
}

// A policy that cannot be read changes nothing, just as a power status that cannot be read:
// the popup stays with no choice rather than reading actions the system never gave.
TEST_F(Preselection, AnUnreadablePolicyOrPowerStatusChangesNothing) {
  for (const bool policyFails : {true, false}) {
    SCOPED_TRACE(policyFails ? "policy unreadable" : "power status unreadable");
    if (!policyFails) host.powerStatus.reset();
    if (policyFails) host.powerButton.reset();
    Shown shown;
    host.Then([&] { shown = ShownBy(Dialog()); }).KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_EQ(shown.choice, kChoiceNone);
    EXPECT_EQ(shown.look.selected, kChoiceNone);
    EXPECT_EQ(shown.defaultId, 0);
    EXPECT_TRUE(shown.visible);
    EXPECT_TRUE(PowerActions().empty());
  }
}

TEST_F(Preselection, AChangeOfPowerSourceMovesThePreselectionOrEndsThePopup) {
  host.powerStatus->ACLineStatus = 1;
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionHibernate};
  Shown onBattery;
  Shown unknownLine;
  Shown otherEvent;
  host.Then([&] {
        host.powerStatus->ACLineStatus = 0;
        Dialog().SendMessage(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
        onBattery = ShownBy(Dialog());
        host.powerStatus->ACLineStatus = 255;
        Dialog().SendMessage(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
        unknownLine = ShownBy(Dialog());
        // Other power events change nothing.
        host.powerStatus->ACLineStatus = 1;
        Dialog().SendMessage(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
        otherEvent = ShownBy(Dialog());
      })
      .Then([&] {
        // Back on mains with a power button that does nothing: the popup ends.
        host.powerButton = platform::PowerButtonPolicy{PowerActionNone, PowerActionHibernate};
        Dialog().SendMessage(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
      });
  EXPECT_EQ(RunPopup(), IDCANCEL);

  EXPECT_EQ(onBattery.choice, kChoiceHibernate);
  EXPECT_EQ(onBattery.look.selected, kChoiceHibernate);
  EXPECT_EQ(onBattery.focused, kChoiceHibernate);
  EXPECT_EQ(onBattery.defaultId, ButtonIdOf(kChoiceHibernate));
  EXPECT_EQ(unknownLine.choice, kChoiceHibernate);
  EXPECT_EQ(unknownLine.look.hot, kChoiceHibernate);
  EXPECT_EQ(otherEvent.choice, kChoiceHibernate);
  EXPECT_TRUE(PowerActions().empty());
}

}  // namespace
}  // namespace popup_test
