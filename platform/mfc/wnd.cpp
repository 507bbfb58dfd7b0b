// MFC stand-in: CWnd's message path (AfxWndProc -> WindowProc -> OnWndMsg -> map -> default
// processing), reflection to child controls, the pre-translation walk, creation through the
// creation hook, subclassing and destruction.
#include "platform/afx_app.h"
#include "platform/afx_dialog.h"
#include "platform/afx_wnd.h"
#include "platform/afx_wnd_msgmap.h"

namespace {

// The message being handled on this thread; nested sends save and restore it.
thread_local MSG t_currentMsg{};

// The object whose window is being created, until the creation hook attaches it.
thread_local CWnd* t_wndInit = nullptr;
thread_local HHOOK t_createHook = nullptr;
thread_local int t_createDepth = 0;

LONG_PTR ProcValue(WNDPROC proc) {
  return reinterpret_cast<LONG_PTR>(proc);
}
WNDPROC ProcFromValue(LONG_PTR value) {
  return reinterpret_cast<WNDPROC>(value);
}

LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  const MSG saved = t_currentMsg;
  t_currentMsg.hwnd = hWnd;
  t_currentMsg.message = nMsg;
  t_currentMsg.wParam = wParam;
  t_currentMsg.lParam = lParam;
  const LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
  t_currentMsg = saved;
  return result;
}

}  // namespace

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_wndInit != nullptr) {
    const HWND hWnd = reinterpret_cast<HWND>(wParam);
    CWnd* pWnd = t_wndInit;
    t_wndInit = nullptr;
    if (pWnd->Attach(hWnd)) {
      pWnd->PreSubclassWindow();
      const WNDPROC old =
          ProcFromValue(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, ProcValue(&AfxWndProc)));
      if (old != &AfxWndProc) pWnd->m_pfnSuper = old;
    }
  }
  return ::CallNextHookEx(t_createHook, code, wParam, lParam);
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
  return CallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

const MSG* AfxGetCurrentMessage() {
  return &t_currentMsg;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(pMsg);
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_CTLCOLOR()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(reinterpret_cast<HWND>(0));
const CWnd CWnd::wndBottom(reinterpret_cast<HWND>(1));
const CWnd CWnd::wndTopMost(reinterpret_cast<HWND>(-1));
const CWnd CWnd::wndNoTopMost(reinterpret_cast<HWND>(-2));

CWnd::CWnd() = default;

CWnd::CWnd(HWND hWndSpecial) {
  m_hWnd = hWndSpecial;
}

CWnd::~CWnd() {
  if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) CWnd::DestroyWindow();
}

// Creation.

void CWnd::HookWindowCreate(CWnd* pWnd) {
  if (t_createDepth++ == 0) {
    t_createHook = ::SetWindowsHookExW(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
  }
  t_wndInit = pWnd;
}

BOOL CWnd::UnhookWindowCreate() {
  if (--t_createDepth == 0 && t_createHook != nullptr) {
    ::UnhookWindowsHookEx(t_createHook);
    t_createHook = nullptr;
  }
  if (t_wndInit != nullptr) {
    // The window never reached the hook: creation failed before it.
    t_wndInit = nullptr;
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
  if (m_hWnd != nullptr) return FALSE;
  HookWindowCreate(this);
  const HWND hWnd =
      ::CreateWindowExW(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                        hWndParent, nIDorHMenu, AfxGetInstanceHandle(), lpParam);
  UnhookWindowCreate();
  if (hWnd == nullptr) {
    // A window that failed in WM_NCCREATE/WM_CREATE was attached and is gone again.
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  const HWND hWnd = m_hWnd;
  // A window whose messages reach this object lets go of it in OnNcDestroy (where the object
  // may delete itself); one that is only attached is let go of here.
  const bool routed = ProcFromValue(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &AfxWndProc &&
                      FromHandlePermanent(hWnd) == this;
  const BOOL result = ::DestroyWindow(hWnd);
  if (!routed && m_hWnd == hWnd && !::IsWindow(hWnd)) Detach();
  return result;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  const WNDPROC old =
      ProcFromValue(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, ProcValue(&AfxWndProc)));
  if (old == nullptr) {
    Detach();
    return FALSE;
  }
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (pParent == nullptr) return FALSE;
  const HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  if (m_pfnSuper != nullptr) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, ProcValue(m_pfnSuper));
    m_pfnSuper = nullptr;
  }
  return Detach();
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// The message path.

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  if (!OnWndMsg(message, wParam, lParam, &lResult)) {
    lResult = DefWindowProc(message, wParam, lParam);
  }
  return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    afx::CtlColorRequest request{reinterpret_cast<HWND>(lParam), message - WM_CTLCOLORMSGBOX};
    return DispatchMapMessage(WM_CTLCOLOR, wParam, reinterpret_cast<LPARAM>(&request), pResult);
  }
  return DispatchMapMessage(message, wParam, lParam, pResult);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) {
    return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  }
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  return DefWindowProc(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == nullptr) {
    // A menu or accelerator command: zero is no command.
    if (nID == 0) return FALSE;
    nCode = static_cast<int>(CN_COMMAND);
  } else if (ReflectLastMsg(hWndCtrl)) {
    return TRUE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) {
  return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* pWnd = FromHandlePermanent(hWndChild);
  return pWnd != nullptr && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  return OnChildNotify(t_currentMsg.message, t_currentMsg.wParam, t_currentMsg.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

// Default handlers.

void CWnd::OnTimer(UINT_PTR) {
  Default();
}
void CWnd::OnPaint() {
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
  return static_cast<BOOL>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
  LRESULT lResult = 0;
  if (pWnd != nullptr && ReflectLastMsg(pWnd->m_hWnd, &lResult)) {
    return reinterpret_cast<HBRUSH>(lResult);
  }
  return reinterpret_cast<HBRUSH>(Default());
}

int CWnd::OnCreate(LPCREATESTRUCTW) {
  return static_cast<int>(Default());
}
void CWnd::OnMove(int, int) {
  Default();
}
void CWnd::OnSize(UINT, int, int) {
  Default();
}
void CWnd::OnDestroy() {
  Default();
}

void CWnd::OnNcDestroy() {
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
    // The main window's end is the application's end.
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  Default();
  Detach();
  PostNcDestroy();
}

void CWnd::OnLButtonDown(UINT, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
  Default();
}
void CWnd::OnMouseLeave() {
  Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
  Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
  Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct != nullptr && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*) {
  WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
  return TRUE;
}

UINT CWnd::OnPowerBroadcast(UINT, LPARAM) {
  return static_cast<UINT>(Default());
}
