// MFC stand-in: CWinThread's default operations.
#include "platform/afx_thread.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() {
  return FALSE;
}

// The window system's queue is not linked into the framework yet: the loop ends at once.
int CWinThread::Run() {
  return ExitInstance();
}

int CWinThread::ExitInstance() {
  return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::PreTranslateMessage(MSG*) {
  return FALSE;
}
