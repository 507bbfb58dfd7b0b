// Placeholder for the dialog manager and controls while they are written.
#include "platform/win32.h"
namespace platform::user {
LRESULT ButtonWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}
LRESULT StaticWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}
extern const int kButtonExtraBytes = 16;
extern const int kStaticExtraBytes = 16;
}  // namespace platform::user
LRESULT DefDlgProcW(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcW(h, m, w, l);
}
