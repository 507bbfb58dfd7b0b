// The default window procedure: what a window does with a message its own procedure passes on.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {

// The system move loop of WM_SYSCOMMAND SC_MOVE (input.cpp).
void RunMoveLoop(HWND hwnd);
// The brush of a system colour, made once and kept for the life of the process.
HBRUSH SystemColorBrush(int index);

namespace {

LRESULT HitTest(HWND hwnd, POINT screen) {
  Window* w = Find(hwnd);
  if (w == nullptr) return HTNOWHERE;
  RECT r = ScreenRect(*w);
  if (!PtInRect(&r, screen)) return HTNOWHERE;
  POINT o = ClientOrigin(*w);
  RECT client{o.x, o.y, o.x + (w->client.right - w->client.left),
              o.y + (w->client.bottom - w->client.top)};
  if (PtInRect(&client, screen)) return HTCLIENT;
  if ((w->style & WS_CAPTION) == WS_CAPTION && screen.y < client.top &&
      screen.y >= client.top - GetSystemMetrics(SM_CYCAPTION)) {
    return HTCAPTION;
  }
  return HTBORDER;
}

}  // namespace
}  // namespace platform::user

using platform::user::Find;
using platform::user::Window;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // The client area is the window rectangle less the frame of the window's styles.
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return 0;
      RECT* target = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : r;
      RECT insets = platform::user::FrameInsets(w->style, w->exStyle);
      target->left += insets.left;
      target->top += insets.top;
      target->right -= insets.right;
      target->bottom -= insets.bottom;
      if (target->right < target->left) target->right = target->left;
      if (target->bottom < target->top) target->bottom = target->top;
      return 0;
    }
    case WM_SETTEXT: {
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text != nullptr ? std::u16string(text) : std::u16string();
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (out == nullptr || wParam == 0) return 0;
      std::size_t count = std::min<std::size_t>(w->text.size(), wParam - 1);
      std::copy_n(w->text.data(), count, out);
      out[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (wp == nullptr) return 0;
      if ((wp->flags & SWP_NOCLIENTMOVE) == 0) {
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
        if ((w = Find(hwnd)) == nullptr) return 0;
      }
      if ((wp->flags & SWP_NOCLIENTSIZE) == 0) {
        SendMessageW(
            hwnd, WM_SIZE, SIZE_RESTORED,
            MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->windowClass->background;
      if (brush == nullptr) return 0;
      // A class brush may be given as a system colour index plus one.
      auto value = reinterpret_cast<ULONG_PTR>(brush);
      if (value <= 31) brush = platform::user::SystemColorBrush(static_cast<int>(value - 1));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCHITTEST:
      return platform::user::HitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
      // A press on the caption starts the system move loop.
      if (wParam == static_cast<WPARAM>(HTCAPTION)) {
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      }
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MOVE:
          platform::user::RunMoveLoop(hwnd);
          return 0;
        case SC_CLOSE:
          SendMessageW(hwnd, WM_CLOSE, 0, 0);
          return 0;
        default:
          return 0;
      }
    case WM_MOUSEACTIVATE:
      // A child asks its parent first.
      if ((w->style & WS_CHILD) && w->parent != nullptr) {
        LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r != 0) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && (w->style & WS_MINIMIZE) == 0) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_KEYDOWN:
      // F1 asks for help; the platform's WM_HELP is left to the framework that handles it.
      return 0;
    default:
      if (platform::user::IsCtlColorMessage(msg)) {
        // The classic defaults: black text on the button face colour; edits and lists on the
        // window colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(
            platform::user::SystemColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
      }
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(hwnd, msg, wParam, lParam);
}
