// MFC stand-in: CDialog creation (modal and modeless), the modal loop, initialisation, OK and
// Cancel, pre-translation through the dialog manager, and the data exchange for controls.
#include "platform/afx_app.h"
#include "platform/afx_dialog.h"
#include "platform/kernel_resources.h"

HWND CDataExchange::PrepareCtrl(int nIDC) {
  const HWND hWnd = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
  if (hWnd == nullptr) Fail();
  return hWnd;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;
  const HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
  if (hWndCtrl != nullptr && !rControl.SubclassWindow(hWndCtrl)) pDX->Fail();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return TRUE;
  return static_cast<CDialog*>(pWnd)->OnInitDialog();
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
  m_nIDHelp = nIDTemplate;
}

const DLGTEMPLATE* CDialog::LoadTemplate() const {
  const HINSTANCE hInst = AfxGetResourceHandle();
  const HRSRC hResource = ::FindResourceW(hInst, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
  if (hResource == nullptr) return nullptr;
  const HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
  if (hTemplate == nullptr) return nullptr;
  return static_cast<const DLGTEMPLATE*>(::LockResource(hTemplate));
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  const DLGTEMPLATE* dialogTemplate = LoadTemplate();
  if (dialogTemplate == nullptr) return -1;

  // The owner is disabled while the dialog runs.
  const HWND hWndParent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  const bool enableParent = hWndParent != nullptr && ::IsWindowEnabled(hWndParent);
  if (enableParent) ::EnableWindow(hWndParent, FALSE);

  m_nModalResult = -1;
  m_bContinueModal = TRUE;
  HookWindowCreate(this);
  const HWND hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), dialogTemplate, hWndParent,
                                                 &AfxDlgProc, 0);
  const BOOL attached = UnhookWindowCreate();
  if (hWnd != nullptr && !attached) ::DestroyWindow(hWnd);

  // EndDialog may already have been called during initialisation: then there is no loop.
  if (hWnd != nullptr && attached && m_bContinueModal) RunModalLoop();
  m_bContinueModal = FALSE;

  if (m_hWnd != nullptr) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (enableParent) ::EnableWindow(hWndParent, TRUE);
  if (hWndParent != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) {
    ::SetActiveWindow(hWndParent);
  }
  DestroyWindow();
  return (hWnd != nullptr && attached) ? m_nModalResult : -1;
}

void CDialog::RunModalLoop() {
  bool showOnIdle = (GetStyle() & WS_VISIBLE) == 0;
  MSG msg{};
  while (m_bContinueModal && m_hWnd != nullptr) {
    if (showOnIdle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
      ::UpdateWindow(m_hWnd);
      showOnIdle = false;
      continue;
    }
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT ends the dialog and goes on to the outer loop.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  if (m_hWnd != nullptr) return FALSE;
  m_nIDTemplate = nIDTemplate;
  m_nIDHelp = nIDTemplate;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  const DLGTEMPLATE* dialogTemplate = LoadTemplate();
  if (dialogTemplate == nullptr) return FALSE;

  HookWindowCreate(this);
  const HWND hWnd = ::CreateDialogIndirectParamW(
      AfxGetResourceHandle(), dialogTemplate,
      m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
  if (!UnhookWindowCreate()) {
    if (hWnd != nullptr) ::DestroyWindow(hWnd);
    return FALSE;
  }
  if (hWnd == nullptr) {
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return Default();
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int nResult) {
  if (m_bContinueModal) {
    m_nModalResult = nResult;
    m_bContinueModal = FALSE;
  }
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg) {
  return ::IsDialogMessageW(m_hWnd, lpMsg);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  const UINT m = pMsg->message;
  const bool key = m >= WM_KEYFIRST && m <= WM_KEYLAST;
  const bool mouse = m >= WM_MOUSEFIRST && m <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  return IsDialogMessage(pMsg);
}
