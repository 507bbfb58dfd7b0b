// CFDlg's choice model: the keyboard rules of its pre-translation, the highlight on the four
// buttons, the default button with the focus, and the four button commands.
#include "popup/CFDlg.h"

BananaBtn& CFDlg::ButtonOf(MenuChoice choice) {
  switch (choice) {
    case kChoiceHibernate:
      return m_btnHibernate;
    case kChoiceShutDown:
      return m_btnShutDown;
    case kChoiceDoNothing:
      return m_btnDoNothing;
    default:  // callers pass a choice; Sleep stands for anything else
      return m_btnSleep;
  }
}

BOOL CFDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONUP) PostMessage(WM_RESTORE_CHOICE_FOCUS);
  // Only key presses are looked at; nothing else reaches the dialog manager from here.
  if (pMsg->message != WM_KEYDOWN) return FALSE;

  switch (pMsg->wParam) {
    case VK_ESCAPE:
      // Escape ends the popup without an action, through OK like every other way out.
      OnOK();
      return FALSE;
    case VK_LEFT:
    case VK_UP:
      m_choice -= 1;
      if (m_choice < kChoiceSleep) m_choice = kChoiceDoNothing;
      break;
    case VK_RIGHT:
    case VK_DOWN:
    case VK_TAB:
      // Shift+Tab moves forward as well: the shift state is not looked at.
      m_choice += 1;
      if (m_choice > kChoiceDoNothing) m_choice = kChoiceSleep;
      break;
    default:
      return FALSE;
  }

  SetDefaultButton(m_choice);
  HighlightChoice(m_choice);

  // The dialog manager's Tab navigation starts from the control that has the focus now, which
  // is already the new choice's button: it would move the focus one button further (Shift+Tab
  // one back), away from the highlight, and Enter on the focused button would then carry out a
  // choice that is not shown. Tab is therefore taken here. The arrow keys move from the
  // message's own control, one step like the model, and go on to the dialog manager.
  if (pMsg->wParam == VK_TAB) return TRUE;
  return CStandardDialog::PreTranslateMessage(pMsg);
}

LRESULT CFDlg::OnRestoreChoiceFocus(WPARAM, LPARAM) {
  if (IsChoice(m_choice) && ::GetFocus() != ButtonOf(m_choice).m_hWnd) SetDefaultButton(m_choice);
  return 0;
}

void CFDlg::HighlightChoice(MenuChoice choice) {
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) ButtonOf(k).ResetHover();
  if (!IsChoice(choice)) return;
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    ButtonOf(k).SetFace(k == choice ? kFaceHot : kFaceNormal);
  }
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k)
    ButtonOf(k).SetSelected(k == choice);
}

void CFDlg::SetDefaultButton(MenuChoice choice) {
  if (!IsChoice(choice)) return;
  SendMessage(DM_SETDEFID, static_cast<WPARAM>(ControlIdOfChoice(choice)), 0);
  ButtonOf(choice).SetFocus();
}

void CFDlg::Choose(MenuChoice choice) {
  m_choice = choice;
  HighlightChoice(choice);
  PerformAction(m_choice);
}

void CFDlg::OnSleep() {
  Choose(kChoiceSleep);
}

void CFDlg::OnHibernate() {
  Choose(kChoiceHibernate);
}

void CFDlg::OnShutDown() {
  Choose(kChoiceShutDown);
}

void CFDlg::OnDoNothing() {
  Choose(kChoiceDoNothing);
}
