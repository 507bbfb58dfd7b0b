// CFDlg: construction, control binding, initialisation (texts, layout, preselection, Snapwake
// label, timers, console check), the two timers, the power-source notification and help.
#include "popup/CFDlg.h"

#include <cstring>

#include "platform/input_desktop.h"
#include "platform/wts_session.h"
#include "popup/SnapwakeProbe.h"
#include "res/resource.h"

bool g_snapwakeOn = false;
int g_labelRefreshTicks = 0;

namespace {

// Button captions: 18-unit Calibri (at 96 dpi) in white; the question in white.
constexpr int kButtonFontHeight = 18;
constexpr WCHAR kButtonFontName[] = TEXT("Calibri");
constexpr COLORREF kTextWhite = 0x00FFFFFF;

// Pixel rectangles in the dialog's client area at 96 dpi: four buttons edge to edge, the question
// above. At another dpi each length is scaled by dpi / 96.
constexpr int kButtonLeft = 7;
constexpr int kButtonTop = 102;
constexpr int kButtonWidth = 178;
constexpr int kButtonHeight = 66;
constexpr RECT kQuestionRect{7, 51, 7 + 719, 51 + 30};

}  // namespace

IMPLEMENT_DYNAMIC(CFDlg, CStandardDialog)

BEGIN_MESSAGE_MAP(CFDlg, CStandardDialog)
ON_BN_CLICKED(IDC_BTN_HIBERNATE, &CFDlg::OnHibernate)
ON_BN_CLICKED(IDC_BTN_SLEEP, &CFDlg::OnSleep)
ON_BN_CLICKED(IDC_BTN_SHUTDOWN, &CFDlg::OnShutDown)
ON_BN_CLICKED(IDC_BTN_DONOTHING, &CFDlg::OnDoNothing)
ON_WM_POWERBROADCAST()
ON_WM_HELPINFO()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_RESTORE_CHOICE_FOCUS, &CFDlg::OnRestoreChoiceFocus)
END_MESSAGE_MAP()

CFDlg::CFDlg(CWnd* pParent) : CStandardDialog(IDD_FDLG, pParent) {}

CFDlg::~CFDlg() = default;

void CFDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_BTN_SLEEP, m_btnSleep);
  DDX_Control(pDX, IDC_BTN_HIBERNATE, m_btnHibernate);
  DDX_Control(pDX, IDC_BTN_SHUTDOWN, m_btnShutDown);
  DDX_Control(pDX, IDC_BTN_DONOTHING, m_btnDoNothing);
  DDX_Control(pDX, IDC_QUESTION, m_question);
}

void CFDlg::LoadLabels() {
  ::LoadLabels(*this);
}

BOOL CFDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();

  LoadLabels();
  LayoutControls();
  // May end the dialog already; initialisation still runs to its end.
  UpdateChoiceFromPolicy();

  g_snapwakeOn = ProbeSnapwake() != 0;
  m_btnSleep.SetWindowText(SleepLabel());

  SetTimer(kTimerSnapwake, kTimerSnapwakePeriodMs, nullptr);
  SetTimer(kTimerLabels, kTimerLabelsPeriodMs, nullptr);

  // A one-time request: turns the display on and restarts its idle count.
  SetThreadExecutionState(ES_DISPLAY_REQUIRED);

  // Only an active console whose input desktop opens has a user to wait for; a locked
  // workstation, a secure desktop, another connection state or a failed query gets the
  // preselected action at once.
  const DWORD session = WTSGetActiveConsoleSessionId();
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session, WTSConnectState, &buffer,
                                  &bytes)) {
    // The answer is one 32-bit state; a shorter buffer counts as a failed query.
    DWORD state = WTSDown;
    const bool haveState = buffer != nullptr && bytes >= sizeof state;
    if (haveState) std::memcpy(&state, buffer, sizeof state);
    if (buffer != nullptr) WTSFreeMemory(buffer);
    if (haveState && state == WTSActive) {
      const HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
      if (desktop != nullptr) {
        CloseDesktop(desktop);
        return FALSE;
      }
    }
  }
  PerformAction(m_choice);
  return FALSE;
}

int CFDlg::Scaled(int length) const {
  return ::MulDiv(length, m_dpi, USER_DEFAULT_SCREEN_DPI);
}

void CFDlg::LayoutControls() {
  const LPCWSTR labels[] = {m_sleepText, m_hibernateText, m_shutDownText, m_doNothingText};
  // The buttons keep one size, their faces' size, and stay edge to edge.
  const int buttonWidth = Scaled(kButtonWidth);
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    const int column = k - kChoiceSleep;
    BananaBtn& button = ButtonOf(k);
    button.m_fontHeight = Scaled(kButtonFontHeight);
    button.m_fontName = kButtonFontName;
    button.m_textColor = kTextWhite;
    button.m_dpi = m_dpi;
    button.SetWindowText(labels[column]);
    button.LoadFaces();
    button.MoveWindow(Scaled(kButtonLeft) + buttonWidth * column, Scaled(kButtonTop), buttonWidth,
                      Scaled(kButtonHeight), TRUE);
  }

  m_question.m_textColor = kTextWhite;
  m_question.SetWindowText(m_msgText);
  m_question.SetLabelFont();
  const RECT question{Scaled(kQuestionRect.left), Scaled(kQuestionRect.top),
                      Scaled(kQuestionRect.right), Scaled(kQuestionRect.bottom)};
  m_question.MoveWindow(&question, TRUE);
}

LPCWSTR CFDlg::SleepLabel() const {
  return g_snapwakeOn ? m_sleepSnapwakeText.c_str() : m_sleepText;
}

void CFDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerSnapwake) {
    const bool on = ProbeSnapwake() != 0;
    if (on != g_snapwakeOn) {
      g_snapwakeOn = on;
      m_btnSleep.SetWindowText(SleepLabel());
    }
  } else if (nIDEvent == kTimerLabels) {
    if (g_labelRefreshTicks < kLabelRefreshCount) {
      m_btnSleep.SetWindowText(SleepLabel());
      m_btnHibernate.SetWindowText(m_hibernateText);
      m_btnShutDown.SetWindowText(m_shutDownText);
      m_btnDoNothing.SetWindowText(m_doNothingText);
    }
    ++g_labelRefreshTicks;
  }
  Default();
}

UINT CFDlg::OnPowerBroadcast(UINT nPowerEvent, LPARAM) {
  // The power source may have changed: the preselection follows its power-button action.
  if (nPowerEvent == PBT_APMPOWERSTATUSCHANGE) UpdateChoiceFromPolicy();
  return static_cast<UINT>(Default());
}

void CFDlg::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  // The popup has no help topics: context help requests are dropped.
  if (nCmd == HELP_CONTEXT) return;
  CWnd::WinHelp(dwData, nCmd);
}
