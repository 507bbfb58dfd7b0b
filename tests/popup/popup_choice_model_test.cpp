// The choice model's edges on the running popup: a choice outside 1..4 touches only the hover
// flags and neither the default button nor the focus, and a power-button action the popup does
// not offer ends it with the previous choice still shown.
#include "popup_fixture.h"

namespace popup_test {
namespace {

using ChoiceModel = PopupTest;

// Every button's face fields, selection and hover flag, and whether it waits to be repainted.
struct ButtonState {
  ButtonFace face;
  ButtonFace lastFace;
  bool selected;
  BOOL hovering;
  bool repaintPending;
  bool operator==(const ButtonState&) const = default;
};

std::vector<ButtonState> StatesOf(CFDlg& dlg) {
  std::vector<ButtonState> states;
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    BananaBtn& b = dlg.ButtonOf(k);
    states.push_back({b.m_face, b.m_lastFace, b.m_selected, b.m_hovering,
                      ::GetUpdateRect(b.m_hWnd, nullptr, FALSE) != FALSE});
  }
  return states;
}

TEST_F(ChoiceModel, AChoiceOutsideOneToFourOnlyClearsTheHoverFlags) {
  for (const MenuChoice outside : {0, 5}) {
    SCOPED_TRACE(outside);
    std::vector<ButtonState> before;
    std::vector<ButtonState> after;
    MenuChoice focusBefore = kChoiceNone;
    MenuChoice focusAfter = kChoiceNone;
    int defaultBefore = 0;
    int defaultAfter = 0;
    host.Then([&] {
          CFDlg& dlg = Dialog();
          // Every button hovered, one pressed, all painted.
          for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
            dlg.ButtonOf(k).m_hovering = TRUE;
            ::ValidateRect(dlg.ButtonOf(k).m_hWnd, nullptr);
          }
          dlg.ButtonOf(kChoiceShutDown).m_face = kFacePressed;
          before = StatesOf(dlg);
          focusBefore = FocusedChoice(dlg);
          defaultBefore = DefaultId(dlg);
          dlg.HighlightChoice(outside);
          dlg.SetDefaultButton(outside);
          after = StatesOf(dlg);
          focusAfter = FocusedChoice(dlg);
          defaultAfter = DefaultId(dlg);
        })
        .KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    std::vector<ButtonState> expected = before;
    for (ButtonState& state : expected) state.hovering = FALSE;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(focusAfter, focusBefore);
    EXPECT_EQ(focusAfter, kChoiceSleep);
    EXPECT_EQ(defaultAfter, defaultBefore);
    EXPECT_EQ(defaultAfter, ButtonIdOf(kChoiceSleep));
  }
}

TEST_F(ChoiceModel, AnActionThePopupDoesNotOfferKeepsThePreviousChoiceShown) {
  // Sleep on mains; then the power button is set to shut down without power-off.
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  MenuChoice choice = kChoiceNone;
  ButtonLook look;
  host.Then([&] {
    host.powerButton = platform::PowerButtonPolicy{PowerActionShutdown, PowerActionShutdown};
    Dialog().SendMessage(WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0);
    choice = Dialog().m_choice;
    look = LookOf(Dialog());
  });
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(choice, kChoiceSleep);
  EXPECT_EQ(look.hot, kChoiceSleep);
  EXPECT_EQ(look.selected, kChoiceSleep);
  EXPECT_TRUE(PowerActions().empty());
  EXPECT_EQ(foregroundAfterEnd, nullptr);
}

}  // namespace
}  // namespace popup_test
