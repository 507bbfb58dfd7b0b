// MFC stand-in: CWnd, the object attached to a window. A window gets its object either while it
// is created (the creation hook attaches the object under construction and subclasses the
// window before its first message) or later by subclassing. Messages then run through
// WindowProc -> OnWndMsg -> the message map, and whatever the map does not take goes to the
// window's previous procedure (DefWindowProc / Default()).
#pragma once

#include "platform/afx_cmdtarget.h"
#include "platform/afx_gdi.h"
#include "platform/afx_types.h"
#include "platform/user_controls.h"
#include "platform/user_hooks.h"
#include "platform/user_input.h"
#include "platform/user_message.h"
#include "platform/user_window.h"

class CDataExchange;

// The legacy control-colour message under which ON_WM_CTLCOLOR entries are kept; every
// WM_CTLCOLORxxx message is looked up as this one with its kind.
constexpr UINT WM_CTLCOLOR = 0x0019;

// A window's identifier range for the help context of a dialog: HID_BASE_RESOURCE + template id.
constexpr DWORD_PTR HID_BASE_RESOURCE = 0x00020000;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  // Destroys the window when the object still owns one.
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  // Insert-after values of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to a window; for a window without one, a temporary object that the
  // framework keeps (never null for a non-null handle).
  static CWnd* FromHandle(HWND hWnd);
  // The object attached to a window, or null.
  static CWnd* FromHandlePermanent(HWND hWnd);

  BOOL Attach(HWND hWndNew);
  HWND Detach();
  // Attaches the object and routes the window's messages through it; the previous procedure
  // becomes the default processing.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();

  BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Default processing of the message being handled.
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Offers pMsg to the objects of its target window and its parents, up to hWndStop; TRUE when
  // one of them consumed it.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // A message that a parent passes back to the control it concerns (owner draw, colours).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT* pResult = nullptr);
  virtual void PreSubclassWindow();
  // Called after the window's last message; the object may delete itself here.
  virtual void PostNcDestroy();
  virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
  virtual void DoDataExchange(CDataExchange* pDX);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Window operations.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void UpdateWindow();
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  void SetWindowText(LPCWSTR lpszString);
  int GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const;
  int GetWindowTextLength() const;
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);

  // Handlers the message maps name; each defaults to the default processing unless noted.
  void OnTimer(UINT_PTR nIDEvent);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  // Lets the control whose colours are asked answer itself, then the default processing.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  void OnMove(int x, int y);
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  // Default processing, then the object lets go of the window and runs PostNcDestroy.
  void OnNcDestroy();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnMouseLeave();
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  // Owner draw goes back to the control that asked (OnChildNotify), else the default.
  void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  // F1: asks this window's WinHelp for its help context; always handled.
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  UINT OnPowerBroadcast(UINT nPowerEvent, LPARAM nEventData);

 protected:
  // The procedure the window had before it was attached; the default processing calls it.
  WNDPROC m_pfnSuper = nullptr;
  // The help context of the window (a dialog's template id), offset by HID_BASE_RESOURCE.
  UINT m_nIDHelp = 0;
  // An object attached while its window is created, until the creation hook has seen it.
  static void HookWindowCreate(CWnd* pWnd);
  static BOOL UnhookWindowCreate();

 private:
  explicit CWnd(HWND hWndSpecial);

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK AfxCbtFilterHook(int, WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()
};

// The window procedure of every window that has an object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Offers a queued message to the application's pre-translation (or, without an application,
// to the windows from its target up); TRUE when consumed.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// The message being handled on this thread (for Default()).
const MSG* AfxGetCurrentMessage();
