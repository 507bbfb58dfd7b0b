// MFC stand-in: message map entries for window messages whose handlers take window or device
// context objects (ON_WM_ERASEBKGND, ON_WM_CTLCOLOR, ON_WM_DRAWITEM, ...). The adapters wrap
// the message's handles in objects for the length of the call.
#pragma once

#include "platform/afx_msgmap.h"
#include "platform/afx_wnd.h"

namespace afx {

// What OnWndMsg passes as lParam for every WM_CTLCOLORxxx message: the control and the kind
// (CTLCOLOR_DLG, CTLCOLOR_BTN, ...).
struct CtlColorRequest {
  HWND hWndCtl;
  UINT nCtlColor;
};

// A device context object over a handle the message lends; it leaves the handle alone.
class BorrowedDC : public CDC {
 public:
  explicit BorrowedDC(WPARAM hDC) { m_hDC = reinterpret_cast<HDC>(hDC); }
  ~BorrowedDC() override { m_hDC = nullptr; }
};

// WM_ERASEBKGND: BOOL OnEraseBkgnd(CDC*).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, BOOL(CDC*)> LRESULT Call_b_dc(CCmdTarget* target, WPARAM wParam,
                                                         LPARAM) {
  HandlerPtr<T, BOOL(CDC*)> pmf = Pmf;
  BorrowedDC dc(wParam);
  return (static_cast<T*>(target)->*pmf)(&dc);
}

// WM_CTLCOLORxxx: HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, HBRUSH(CDC*, CWnd*, UINT)> LRESULT Call_hbr_ctlcolor(CCmdTarget* target,
                                                                                WPARAM wParam,
                                                                                LPARAM lParam) {
  HandlerPtr<T, HBRUSH(CDC*, CWnd*, UINT)> pmf = Pmf;
  const auto* request = reinterpret_cast<const CtlColorRequest*>(lParam);
  BorrowedDC dc(wParam);
  const HBRUSH brush =
      (static_cast<T*>(target)->*pmf)(&dc, CWnd::FromHandle(request->hWndCtl), request->nCtlColor);
  return reinterpret_cast<LRESULT>(brush);
}

// WM_CREATE: int OnCreate(LPCREATESTRUCTW).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, int(LPCREATESTRUCTW)> LRESULT Call_i_create(CCmdTarget* target, WPARAM,
                                                                       LPARAM lParam) {
  HandlerPtr<T, int(LPCREATESTRUCTW)> pmf = Pmf;
  return (static_cast<T*>(target)->*pmf)(reinterpret_cast<LPCREATESTRUCTW>(lParam));
}

// WM_DRAWITEM: void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT); answered TRUE.
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(int, LPDRAWITEMSTRUCT)> LRESULT Call_v_i_dis(CCmdTarget* target,
                                                                             WPARAM wParam,
                                                                             LPARAM lParam) {
  HandlerPtr<T, void(int, LPDRAWITEMSTRUCT)> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)(static_cast<int>(wParam),
                                  reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}

// WM_HELP: BOOL OnHelpInfo(HELPINFO*).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, BOOL(HELPINFO*)> LRESULT Call_b_help(CCmdTarget* target, WPARAM,
                                                                LPARAM lParam) {
  HandlerPtr<T, BOOL(HELPINFO*)> pmf = Pmf;
  return (static_cast<T*>(target)->*pmf)(reinterpret_cast<HELPINFO*>(lParam));
}

}  // namespace afx

#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, &::afx::Call_b_dc<ThisClass, &ThisClass::OnEraseBkgnd>},
#define ON_WM_CTLCOLOR() \
  {WM_CTLCOLOR, 0, 0, 0, &::afx::Call_hbr_ctlcolor<ThisClass, &ThisClass::OnCtlColor>},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, &::afx::Call_i_create<ThisClass, &ThisClass::OnCreate>},
#define ON_WM_DRAWITEM() \
  {WM_DRAWITEM, 0, 0, 0, &::afx::Call_v_i_dis<ThisClass, &ThisClass::OnDrawItem>},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, &::afx::Call_b_help<ThisClass, &ThisClass::OnHelpInfo>},
#define ON_WM_NCDESTROY() \
  {WM_NCDESTROY, 0, 0, 0, &::afx::Call_v_v<ThisClass, &ThisClass::OnNcDestroy>},
