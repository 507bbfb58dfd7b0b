// MFC stand-in: CWinThread, the user-interface thread's object: its initialisation and exit
// operations, its message loop and the main window.
#pragma once

#include "platform/afx_cmdtarget.h"
#include "platform/user_message.h"

class CWnd;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread() = default;

  // The thread's main window; destroyed by the framework when initialisation fails.
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();
  // The message loop: runs until WM_QUIT, then answers ExitInstance.
  virtual int Run();
  // Ends the thread's work; the result is the exit code (the wParam of the last WM_QUIT).
  virtual int ExitInstance();
  // Offers a queued message to the windows from its target up to the main window before it is
  // dispatched; TRUE when one of them consumed it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

 protected:
  MSG m_msgCur{};  // the message being handled, WM_QUIT at the end of Run
};
