// What the standard Button and Static controls do alike: the text, font and enable messages,
// and painting (by the parent for owner-drawn controls, else the parent's background).
#include "platform/win32.h"
#include "user/controls/controls.h"

namespace platform::user {
namespace {

void PaintParentBackground(HWND control, HDC dc, UINT ctlColorMessage, const RECT& rect) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return;
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (brush == nullptr || (GetWindowLongPtrW(control, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) return;
  FillRect(dc, &rect, brush);
}

}  // namespace

bool HandleControlTextAndFont(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, int fontIndex,
                              LRESULT* result) {
  switch (msg) {
    case WM_SETTEXT:
      *result = DefWindowProcW(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return true;
    case WM_SETFONT:
      SetWindowLongPtrW(h, fontIndex, static_cast<LONG_PTR>(wParam));
      if (lParam) InvalidateRect(h, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = GetWindowLongPtrW(h, fontIndex);
      return true;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      *result = 0;
      return true;
    default:
      return false;
  }
}

void PaintControl(HWND h, UINT ownerDrawType, UINT state, UINT ctlColorMessage) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT client;
  GetClientRect(h, &client);
  if (ownerDrawType == 0) {
    PaintParentBackground(h, dc, ctlColorMessage, client);
  } else if (HWND parent = GetParent(h); parent != nullptr) {
    if (!IsWindowEnabled(h)) state |= ODS_DISABLED;
    DRAWITEMSTRUCT di{ownerDrawType,
                      static_cast<UINT>(GetDlgCtrlID(h)),
                      0,
                      ODA_DRAWENTIRE,
                      state,
                      h,
                      dc,
                      client,
                      0};
    SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
  }
  EndPaint(h, &ps);
}

}  // namespace platform::user
