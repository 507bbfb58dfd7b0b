// The popup's keyboard: arrows and Tab move the choice with wrap-around, the highlight, the
// default button and the focus go with it, Enter carries out the highlighted choice, Escape ends
// the popup without an action, and other keys change nothing.
#include "popup_fixture.h"

namespace popup_test {
namespace {

constexpr const char* kSleep = "SetSuspendState(0, 0, 0)";
constexpr const char* kHibernate = "SetSuspendState(1, 0, 0)";
constexpr const char* kPowerOff = "ExitWindowsEx(12, 0x80020003)";

using Keyboard = PopupTest;

TEST_F(Keyboard, RightRightEnterFromSleepPowersOffForcedForAPlannedUpgrade) {
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  MenuChoice afterKeys = kChoiceNone;
  ButtonLook look;
  MenuChoice focused = kChoiceNone;
  host.Key(VK_RIGHT).Key(VK_RIGHT).Then([&] {
    afterKeys = Dialog().m_choice;
    look = LookOf(Dialog());
    focused = FocusedChoice(Dialog());
  });
  host.KeyDown(VK_RETURN);
  const INT_PTR result = RunPopup();

  EXPECT_EQ(afterKeys, kChoiceShutDown);
  EXPECT_EQ(look.selected, kChoiceShutDown);
  EXPECT_EQ(look.hot, kChoiceShutDown);
  EXPECT_EQ(focused, kChoiceShutDown);
  EXPECT_EQ(PowerActions(), std::vector<std::string>{kPowerOff});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(foregroundAfterEnd, nullptr);
}

TEST_F(Keyboard, WithoutTheShutdownPrivilegeNothingIsRequestedAndThePopupEnds) {
  host.shutdownPrivilege = false;
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  host.Key(VK_RIGHT).Key(VK_RIGHT).KeyDown(VK_RETURN);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_TRUE(PowerActions().empty());
  EXPECT_EQ(foregroundAfterEnd, nullptr);
}

TEST_F(Keyboard, MovingKeysStepTheChoiceWithWrapAround) {
  const struct {
    const char* what;
    POWER_ACTION startAction;  // the mains power-button action that preselects the start
    std::vector<UINT> keys;
    MenuChoice expected;
  } cases[] = {
      {"Left from Sleep wraps to Do nothing", PowerActionSleep, {VK_LEFT}, kChoiceDoNothing},
      {"Up from Sleep wraps to Do nothing", PowerActionSleep, {VK_UP}, kChoiceDoNothing},
      {"Right from Hibernate", PowerActionHibernate, {VK_RIGHT}, kChoiceShutDown},
      {"Down from Shut down", PowerActionShutdownOff, {VK_DOWN}, kChoiceDoNothing},
      {"Right from Do nothing wraps to Sleep",
       PowerActionShutdownOff,
       {VK_RIGHT, VK_RIGHT},
       kChoiceSleep},
      {"Down, Down, Up from Sleep", PowerActionSleep, {VK_DOWN, VK_DOWN, VK_UP}, kChoiceHibernate},
      {"Left, Left from Hibernate", PowerActionHibernate, {VK_LEFT, VK_LEFT}, kChoiceDoNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.powerButton = platform::PowerButtonPolicy{c.startAction, c.startAction};
    for (UINT key : c.keys) host.Key(key);
    MenuChoice choice = kChoiceNone;
    ButtonLook look;
    MenuChoice focused = kChoiceNone;
    int defaultId = 0;
    host.Then([&] {
          choice = Dialog().m_choice;
          look = LookOf(Dialog());
          focused = FocusedChoice(Dialog());
          defaultId = DefaultId(Dialog());
        })
        .KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_EQ(choice, c.expected);
    EXPECT_EQ(look.selected, c.expected);
    EXPECT_EQ(look.hot, c.expected);
    EXPECT_EQ(focused, c.expected);
    EXPECT_EQ(defaultId, ButtonIdOf(c.expected));
    EXPECT_TRUE(PowerActions().empty());
  }
}

// Tab moves forward (also with Shift), and the focus stays on the highlighted button, so Enter
// carries out exactly the choice the user sees.
TEST_F(Keyboard, TabAndShiftTabThenEnterCarryOutTheHighlightedChoice) {
  const struct {
    const char* what;
    bool shift;
    int tabs;
    MenuChoice expected;
    const char* action;  // null: none
  } cases[] = {
      {"Tab from Sleep", false, 1, kChoiceHibernate, kHibernate},
      {"Tab, Tab from Sleep", false, 2, kChoiceShutDown, kPowerOff},
      {"Tab x3 from Sleep", false, 3, kChoiceDoNothing, nullptr},
      {"Tab x4 from Sleep wraps", false, 4, kChoiceSleep, kSleep},
      {"Shift+Tab from Sleep", true, 1, kChoiceHibernate, kHibernate},
      {"Shift+Tab x2 from Sleep", true, 2, kChoiceShutDown, kPowerOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.effects.clear();
    host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
    if (c.shift) host.KeyDown(VK_SHIFT);
    for (int i = 0; i < c.tabs; ++i) host.Key(VK_TAB);
    if (c.shift) host.KeyUp(VK_SHIFT);
    MenuChoice choice = kChoiceNone;
    ButtonLook look;
    MenuChoice focused = kChoiceNone;
    host.Then([&] {
          choice = Dialog().m_choice;
          look = LookOf(Dialog());
          focused = FocusedChoice(Dialog());
        })
        .KeyDown(VK_RETURN);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_EQ(choice, c.expected);
    EXPECT_EQ(look.selected, c.expected);
    EXPECT_EQ(focused, c.expected);
    const std::vector<std::string> expected =
        c.action != nullptr ? std::vector<std::string>{c.action} : std::vector<std::string>{};
    EXPECT_EQ(PowerActions(), expected);
  }
}

TEST_F(Keyboard, EscapeEndsThePopupWithoutAnActionAndOtherKeysChangeNothing) {
  host.powerButton = platform::PowerButtonPolicy{PowerActionHibernate, PowerActionHibernate};
  MenuChoice choice = kChoiceNone;
  ButtonLook look;
  bool open = false;
  host.Key('A').Key(VK_SPACE).Key(VK_HOME).Then([&] {
    choice = Dialog().m_choice;
    look = LookOf(Dialog());
    open = Dialog().IsWindowVisible() != FALSE;
  });
  host.KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_EQ(choice, kChoiceHibernate);
  EXPECT_EQ(look.selected, kChoiceHibernate);
  EXPECT_TRUE(PowerActions().empty());
  EXPECT_EQ(foregroundAfterEnd, nullptr);
}

TEST_F(Keyboard, EnterOnThePreselectedButtonCarriesItOut) {
  const struct {
    POWER_ACTION action;
    const char* expected;
  } cases[] = {{PowerActionSleep, kSleep},
               {PowerActionHibernate, kHibernate},
               {PowerActionShutdownOff, kPowerOff}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    host.effects.clear();
    host.powerButton = platform::PowerButtonPolicy{c.action, c.action};
    host.KeyDown(VK_RETURN);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_EQ(PowerActions(), std::vector<std::string>{c.expected});
  }
}

}  // namespace
}  // namespace popup_test
