// The standard Static control: text and owner-drawn statics. A static without SS_NOTIFY is
// transparent to the pointer (WM_NCHITTEST answers HTTRANSPARENT), so presses reach what lies
// beneath it; its parent gives its colours through WM_CTLCOLORSTATIC.
#include "platform/win32.h"
#include "user/controls/controls.h"

namespace platform::user {

extern const int kStaticExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

namespace {

constexpr int kFontIndex = 0;

void Paint(HWND h) {
  const bool ownerDrawn = (GetWindowLongPtrW(h, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW;
  PaintControl(h, ownerDrawn ? ODT_STATIC : 0, 0, WM_CTLCOLORSTATIC);
}

}  // namespace

LRESULT StaticWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT common = 0;
  if (HandleControlTextAndFont(h, msg, wParam, lParam, kFontIndex, &common)) return common;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      if (!(GetWindowLongPtrW(h, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcW(h, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtrW(h, GWL_STYLE) & SS_NOTIFY) {
        SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), STN_CLICKED),
                     reinterpret_cast<LPARAM>(h));
      }
      return 0;
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(h, msg, wParam, lParam);
  }
}

}  // namespace platform::user
