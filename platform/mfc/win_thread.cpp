// MFC stand-in: CWinThread's default operations: the message loop with its pre-translation.
#include "platform/afx_thread.h"
#include "platform/afx_wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() {
  return FALSE;
}

int CWinThread::Run() {
  for (;;) {
    const BOOL got = ::GetMessageW(&m_msgCur, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (!PreTranslateMessage(&m_msgCur)) {
      ::TranslateMessage(&m_msgCur);
      ::DispatchMessageW(&m_msgCur);
    }
  }
  return ExitInstance();
}

int CWinThread::ExitInstance() {
  return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  const HWND hWndMain = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
  if (CWnd::WalkPreTranslateTree(hWndMain, pMsg)) return TRUE;
  // A message for another top-level window (a modeless dialog) gets a last chance at the
  // main window.
  if (hWndMain != nullptr && ::GetAncestor(pMsg->hwnd, GA_ROOT) != hWndMain) {
    return m_pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}
