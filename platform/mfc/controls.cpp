// MFC stand-in: CButton and CStatic creation and the owner-draw reflection.
#include "platform/afx_controls.h"

namespace {

HMENU ControlId(UINT nID) {
  return reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
}

// An owner-draw request that the parent passed back: the control draws and the parent answers
// TRUE.
BOOL DrawReflected(UINT message, LPARAM lParam, LRESULT* pResult,
                   void (*draw)(CWnd*, LPDRAWITEMSTRUCT), CWnd* control) {
  if (message != WM_DRAWITEM) return FALSE;
  draw(control, reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CreateEx(0, WC_BUTTONW, lpszCaption, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                  ControlId(nID));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (DrawReflected(
          message, lParam, pResult,
          [](CWnd* w, LPDRAWITEMSTRUCT dis) { static_cast<CButton*>(w)->DrawItem(dis); }, this)) {
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

IMPLEMENT_DYNAMIC(CStatic, CWnd)

BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                     UINT nID) {
  return CreateEx(0, WC_STATICW, lpszText, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                  ControlId(nID));
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (DrawReflected(
          message, lParam, pResult,
          [](CWnd* w, LPDRAWITEMSTRUCT dis) { static_cast<CStatic*>(w)->DrawItem(dis); }, this)) {
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
