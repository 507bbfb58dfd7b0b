// The standard Button control: push, default push and owner-draw buttons (check boxes, radio
// buttons and group boxes only as far as their dialog codes).
//
// Rules kept here, as the platform has them:
// - WM_GETDLGCODE: push button DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON (0x2020), default push
//   button DLGC_BUTTON | DLGC_DEFPUSHBUTTON (0x2010), owner-draw DLGC_BUTTON (0x2000).
// - A press (or the second press of a double-click, which the class's CS_DBLCLKS makes) takes
//   the capture and the focus and shows the button pushed; while the capture is held the
//   pushed look follows the pointer in and out. The release stops the pushed look, gives the
//   capture up and then sends BN_CLICKED when it happens inside.
// - A button that loses the capture while pushed (WM_CAPTURECHANGED) stops being pushed, and
//   its release sends nothing: a click notification needs the capture held to the release.
// - Space pressed on the focused button pushes it; released, it clicks it.
// - Owner-draw buttons are drawn by their parent through WM_DRAWITEM; the others ask their
//   parent for colours with WM_CTLCOLORBTN.
#include "platform/win32.h"
#include "user/controls/controls.h"

namespace platform::user {

extern const int kButtonExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

namespace {

constexpr int kStateIndex = 0;
constexpr int kFontIndex = sizeof(LONG_PTR);
constexpr LONG_PTR kTracking = 0x100;  // a mouse press is in progress
constexpr LONG_PTR kSpace = 0x200;     // the space bar is down on the button

LONG_PTR StateBits(HWND h) {
  return GetWindowLongPtrW(h, kStateIndex);
}
void SetStateBits(HWND h, LONG_PTR bits) {
  SetWindowLongPtrW(h, kStateIndex, bits);
}

DWORD TypeOf(HWND h) {
  return static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE)) & BS_TYPEMASK;
}

// Reports whether the pushed look changed; the button is repainted only then.
bool SetPushed(HWND h, bool pushed) {
  LONG_PTR s = StateBits(h);
  bool was = (s & BST_PUSHED) != 0;
  if (was == pushed) return false;
  SetStateBits(h, pushed ? (s | BST_PUSHED) : (s & ~BST_PUSHED));
  InvalidateRect(h, nullptr, TRUE);
  return true;
}

void Click(HWND h) {
  HWND parent = GetParent(h);
  if (parent == nullptr) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED),
               reinterpret_cast<LPARAM>(h));
}

bool Inside(HWND h, LPARAM lParam) {
  RECT r;
  GetClientRect(h, &r);
  return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

void Paint(HWND h) {
  const LONG_PTR bits = StateBits(h);
  UINT state = 0;
  if (bits & BST_PUSHED) state |= ODS_SELECTED;
  if (bits & BST_FOCUS) state |= ODS_FOCUS;
  PaintControl(h, TypeOf(h) == BS_OWNERDRAW ? ODT_BUTTON : 0, state, WM_CTLCOLORBTN);
}

}  // namespace

LRESULT ButtonWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT common = 0;
  if (HandleControlTextAndFont(h, msg, wParam, lParam, kFontIndex, &common)) return common;
  switch (msg) {
    case WM_GETDLGCODE:
      switch (TypeOf(h)) {
        case BS_OWNERDRAW:
          return DLGC_BUTTON;
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (TypeOf(h) == BS_GROUPBOX) return 0;
      SetCapture(h);
      if (GetFocus() != h) SetFocus(h);
      if (!IsWindow(h)) return 0;
      SetStateBits(h, StateBits(h) | kTracking);
      SetPushed(h, true);
      return 0;
    case WM_MOUSEMOVE:
      if ((StateBits(h) & kTracking) && GetCapture() == h) SetPushed(h, Inside(h, lParam));
      return 0;
    case WM_LBUTTONUP: {
      LONG_PTR s = StateBits(h);
      if (!(s & kTracking)) return 0;
      SetStateBits(h, s & ~kTracking);
      bool held = GetCapture() == h;
      SetPushed(h, false);
      if (held) ReleaseCapture();
      if (held && IsWindow(h) && Inside(h, lParam)) Click(h);
      return 0;
    }
    case WM_CAPTURECHANGED: {
      LONG_PTR s = StateBits(h);
      if ((s & kTracking) && reinterpret_cast<HWND>(lParam) != h) {
        SetStateBits(h, s & ~kTracking);
        SetPushed(h, false);
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !(StateBits(h) & kSpace)) {
        SetStateBits(h, StateBits(h) | kSpace);
        SetPushed(h, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (StateBits(h) & kSpace)) {
        LONG_PTR s = StateBits(h);
        SetStateBits(h, s & ~kSpace);
        SetPushed(h, false);
        if (s & BST_PUSHED) Click(h);
      }
      return 0;
    case WM_SETFOCUS:
      SetStateBits(h, StateBits(h) | BST_FOCUS);
      InvalidateRect(h, nullptr, TRUE);
      if (GetWindowLongPtrW(h, GWL_STYLE) & BS_NOTIFY) {
        SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_SETFOCUS),
                     reinterpret_cast<LPARAM>(h));
      }
      return 0;
    case WM_KILLFOCUS: {
      LONG_PTR s = StateBits(h);
      SetStateBits(h, s & ~(BST_FOCUS | kTracking | kSpace));
      // Losing the focus in the middle of a press cancels it.
      if (s & (kTracking | kSpace)) {
        SetPushed(h, false);
        if (GetCapture() == h) ReleaseCapture();
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_GETSTATE:
      return StateBits(h) & (BST_CHECKED | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
      SetPushed(h, wParam != 0);
      return 0;
    case BM_GETCHECK:
      return StateBits(h) & BST_CHECKED;
    case BM_SETCHECK:
      SetStateBits(h, (StateBits(h) & ~BST_CHECKED) | (wParam == BST_CHECKED ? BST_CHECKED : 0));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case BM_SETSTYLE: {
      auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
      style = (style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      SetWindowLongPtrW(h, GWL_STYLE, static_cast<LONG_PTR>(static_cast<LONG>(style)));
      if (lParam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(h, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_ERASEBKGND:
      // The button paints its whole face in WM_PAINT.
      return 1;
    case WM_NCHITTEST:
      if (TypeOf(h) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(h, msg, wParam, lParam);
    default:
      return DefWindowProcW(h, msg, wParam, lParam);
  }
}

}  // namespace platform::user
