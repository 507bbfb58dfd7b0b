// The option dialog's choice model as a Windows program on the real Win32 API under Wine: the
// dialog made from template 104 by the MFC subset, its buttons bound by data exchange, and the
// keys of its pre-translation moving the choice, the highlight, the default button and the
// focus. The dialog here initialises only its controls and layout: the power policy, the
// console check and the actions are not reached, so nothing is ever carried out.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/mfc.h"
#include "popup/CFDlg.h"
#include "res/resource.h"

namespace {

// The option dialog with only its controls laid out.
class ControlsOnlyDialog : public CFDlg {
 public:
  ControlsOnlyDialog() : CFDlg(nullptr) {}

 protected:
  BOOL OnInitDialog() override {
    CStandardDialog::OnInitDialog();
    LayoutControls();
    return FALSE;
  }
};

class ChoiceModelOnWin32 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static WCHAR commandLine[1] = {0};
    s_app.InitFromEntry(GetModuleHandleW(nullptr), commandLine, SW_SHOWNORMAL);
  }

  void SetUp() override {
    ASSERT_TRUE(m_dialog.Create(IDD_FDLG, nullptr));
    m_dialog.ShowWindow(SW_SHOW);
  }
  void TearDown() override { m_dialog.DestroyWindow(); }

  // The key as the message loop hands it to the pre-translation, addressed to the focus.
  BOOL Press(UINT key) {
    MSG msg{};
    msg.hwnd = ::GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    msg.lParam = 1;
    return m_dialog.PreTranslateMessage(&msg);
  }

  static CWinApp s_app;
  ControlsOnlyDialog m_dialog;
};

CWinApp ChoiceModelOnWin32::s_app;

TEST_F(ChoiceModelOnWin32, TheTemplatesButtonsAreBoundWithTheirFaces) {
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    SCOPED_TRACE(k);
    BananaBtn& button = m_dialog.ButtonOf(k);
    ASSERT_NE(button.m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(button.m_hWnd), ControlIdOfChoice(k));
    EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button);
    // The faces come from the program's bitmap resources: 178 x 66.
    EXPECT_EQ(button.m_width, 178);
    EXPECT_EQ(button.m_height, 66);
  }
  EXPECT_EQ(m_dialog.m_choice, kChoiceNone);
}

// The model moves the focus to the new choice's button; an arrow key then goes on to the
// dialog manager, which moves it one control on from the key's own control. Within the four
// buttons that is the new choice's button again. Past either end Wine puts it on the question
// label: it counts the buttons, which come before any WS_GROUP, into the group that the label's
// WS_GROUP starts, and its dialog manager moves the focus onto a static item. Windows' dialog
// manager, as documented, moves the focus only to an item that is not a static control, so there
// the focus stays on the new choice's button (as on our Linux platform). The default button,
// which Enter presses, is the new choice's either way.
TEST_F(ChoiceModelOnWin32, KeysMoveTheChoiceWithItsHighlightDefaultAndFocus) {
  enum Focus { kOnChoice, kOnQuestion };
  const struct {
    MenuChoice from;
    UINT key;
    MenuChoice to;
    Focus focus;
  } cases[] = {
      {kChoiceSleep, VK_RIGHT, kChoiceHibernate, kOnChoice},
      {kChoiceHibernate, VK_DOWN, kChoiceShutDown, kOnChoice},
      {kChoiceShutDown, VK_UP, kChoiceHibernate, kOnChoice},
      {kChoiceDoNothing, VK_RIGHT, kChoiceSleep, kOnQuestion},
      {kChoiceSleep, VK_LEFT, kChoiceDoNothing, kOnQuestion},
      {kChoiceDoNothing, VK_TAB, kChoiceSleep, kOnChoice},
      {kChoiceHibernate, VK_TAB, kChoiceShutDown, kOnChoice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    m_dialog.m_choice = c.from;
    m_dialog.HighlightChoice(c.from);
    m_dialog.SetDefaultButton(c.from);
    ASSERT_EQ(::GetFocus(), m_dialog.ButtonOf(c.from).m_hWnd);

    const BOOL taken = Press(c.key);
    // Tab is the model's own; the dialog manager never sees it.
    if (c.key == VK_TAB) {
      EXPECT_TRUE(taken);
    }

    EXPECT_EQ(m_dialog.m_choice, c.to);
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
      EXPECT_EQ(m_dialog.ButtonOf(k).m_face, k == c.to ? kFaceHot : kFaceNormal) << "button " << k;
    }
    EXPECT_EQ(LOWORD(m_dialog.SendMessage(DM_GETDEFID)), ControlIdOfChoice(c.to));
    EXPECT_EQ(::GetFocus(),
              c.focus == kOnChoice ? m_dialog.ButtonOf(c.to).m_hWnd : m_dialog.m_question.m_hWnd);
  }
}

TEST_F(ChoiceModelOnWin32, OtherKeysLeaveTheChoiceAlone) {
  m_dialog.m_choice = kChoiceShutDown;
  m_dialog.HighlightChoice(kChoiceShutDown);
  m_dialog.SetDefaultButton(kChoiceShutDown);
  EXPECT_FALSE(Press('A'));
  EXPECT_EQ(m_dialog.m_choice, kChoiceShutDown);
  EXPECT_EQ(m_dialog.ButtonOf(kChoiceShutDown).m_face, kFaceHot);
}

}  // namespace
