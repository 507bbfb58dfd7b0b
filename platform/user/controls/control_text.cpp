// The text, font and enable messages that the standard Button and Static controls answer alike.
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {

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

}  // namespace platform::user
