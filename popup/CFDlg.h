// CFDlg, the popup's option dialog: the question and the four choice buttons that ride on the
// translucent backdrop. It loads its texts, lays out its controls, preselects the choice of the
// power button's policy, labels Sleep by the Snapwake state, keeps the labels and the
// preselection current while it is open, and carries out the chosen action. Its keyboard rules
// and button commands are the choice model (CFDlgChoice.cpp).
#pragma once

#include "platform/mfc.h"
#include "popup/LabelSet.h"
#include "popup/MenuChoice.h"
#include "ui/BananaBtn.h"
#include "ui/CStandardDialog.h"
#include "ui/CXColorStatic.h"

// The Snapwake state that the Sleep button's text last showed.
extern bool g_snapwakeOn;
// Ticks of the label timer so far.
extern int g_labelRefreshTicks;

// The dialog's timers.
constexpr UINT_PTR kTimerSnapwake = 99;
constexpr UINT kTimerSnapwakePeriodMs = 700;
constexpr UINT_PTR kTimerLabels = 88;
constexpr UINT kTimerLabelsPeriodMs = 200;
// The label timer re-applies the button texts on this many first ticks.
constexpr int kLabelRefreshCount = 2;
// Posted to the dialog after each mouse release, so that it is handled once the release has been
// dispatched: a press dragged off a button leaves the keyboard focus on that button, and Enter
// would then carry out a choice that is not the highlighted one.
constexpr UINT WM_RESTORE_CHOICE_FOCUS = WM_APP + 1;

// The texts are the dialog's LabelSet, which LoadLabels fills.
class CFDlg : public CStandardDialog, public LabelSet {
  DECLARE_DYNAMIC(CFDlg)

 public:
  // The backdrop that owns the dialog.
  explicit CFDlg(CWnd* pParent);
  ~CFDlg() override;

  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;

 public:
  BananaBtn m_btnSleep;
  BananaBtn m_btnHibernate;
  BananaBtn m_btnShutDown;
  BananaBtn m_btnDoNothing;
  CXColorStatic m_question;
  // The current choice; kChoiceNone until the power policy names one.
  MenuChoice m_choice = kChoiceNone;

  // The button of a choice (kChoiceSleep..kChoiceDoNothing): the one map from a choice to its
  // button; ChoiceOfControl maps back from the button's control id.
  BananaBtn& ButtonOf(MenuChoice choice);

  // The choice model.
  void HighlightChoice(MenuChoice choice);
  void SetDefaultButton(MenuChoice choice);
  // Preselection from the power button's policy for the present power source.
  void UpdateChoiceFromPolicy();
  // Hides the popup, carries out the choice and ends the dialog.
  void PerformAction(MenuChoice choice);

 protected:
  void LoadLabels();
  void LayoutControls();
  // A length of the 96-dpi layout at the dialog's dpi.
  int Scaled(int length) const;
  // The Sleep label that matches g_snapwakeOn.
  LPCWSTR SleepLabel() const;

  void OnSleep();
  void OnHibernate();
  void OnShutDown();
  void OnDoNothing();
  // A button command: the choice becomes current, is shown, and is carried out.
  void Choose(MenuChoice choice);
  void OnTimer(UINT_PTR nIDEvent);
  UINT OnPowerBroadcast(UINT nPowerEvent, LPARAM nEventData);
  // Gives the keyboard focus back to the highlighted choice's button after a mouse release.
  LRESULT OnRestoreChoiceFocus(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};
