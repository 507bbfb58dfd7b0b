// The colour-keyed foreground dialog: a key brush for its own background, the layered style
// with the key colour as transparency key, and OK/Cancel that close the owner first.
#include "ui/CStandardDialog.h"

#include "platform/user_layered.h"

IMPLEMENT_DYNAMIC(CStandardDialog, CDialog)

BEGIN_MESSAGE_MAP(CStandardDialog, CDialog)
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CStandardDialog::CStandardDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd) {}

CStandardDialog::~CStandardDialog() = default;

BOOL CStandardDialog::OnInitDialog() {
  CDialog::OnInitDialog();

  m_keyBrush.DeleteObject();
  m_keyBrush.CreateSolidBrush(m_keyColor);

  ModifyStyleEx(0, WS_EX_LAYERED);

  // Looked up by name at each initialisation rather than linked directly.
  HMODULE user32 = ::LoadLibraryW(TEXT("User32.DLL"));
  if (user32 != nullptr) {
    auto setAttributes = reinterpret_cast<PFN_SetLayeredWindowAttributes>(
        ::GetProcAddress(user32, "SetLayeredWindowAttributes"));
    if (setAttributes != nullptr) setAttributes(m_hWnd, m_keyColor, 0, LWA_COLORKEY);
    ::FreeLibrary(user32);
  }
  return TRUE;
}

void CStandardDialog::CloseOwner() {
  CWnd* owner = GetParent();
  if (owner != nullptr) ::SendMessageW(owner->m_hWnd, WM_CLOSE, 0, 0);
}

void CStandardDialog::OnOK() {
  CloseOwner();
  CDialog::OnOK();
}

void CStandardDialog::OnCancel() {
  CloseOwner();
  CDialog::OnCancel();
}

HBRUSH CStandardDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return static_cast<HBRUSH>(m_keyBrush.GetSafeHandle());
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CStandardDialog::OnDestroy() {
  CDialog::OnDestroy();
  m_keyBrush.DeleteObject();
}
