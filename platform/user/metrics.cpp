// System metrics and parameters from the host's display (Display::Info): the screen and work
// area are the primary monitor's, the virtual screen holds them all. Also the frame sizes that
// AdjustWindowRectEx and the default non-client calculation share, and the system colours.
//
// Frame sizes at 96 dpi: a 23-pixel caption (SM_CYCAPTION), a 3-pixel fixed (dialog) frame, a
// 4-pixel sizing frame plus 4 of padding, a 1-pixel border. A caption with a fixed frame thus
// grows a client rectangle by 3 pixels left, right and bottom and by 26 on top. Other
// resolutions scale these by dpi / 96.
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

int Scaled(int value96) {
  UINT dpi = CurrentHost().Screen().Info().dpi;
  if (dpi == 0) dpi = 96;
  return static_cast<int>((static_cast<long long>(value96) * dpi + 48) / 96);
}

}  // namespace

RECT FrameInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME) {
    edge = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    edge = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) edge += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += GetSystemMetrics(SM_CXBORDER);
  RECT insets{edge, edge, edge, edge};
  if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
  return insets;
}

}  // namespace platform::user

int GetSystemMetrics(int index) {
  using platform::user::Scaled;
  platform::DisplayInfo d = platform::CurrentHost().Screen().Info();
  switch (index) {
    case SM_CXSCREEN:
      return d.width;
    case SM_CYSCREEN:
      return d.height;
    case SM_XVIRTUALSCREEN:
      return d.virtualScreen.left;
    case SM_YVIRTUALSCREEN:
      return d.virtualScreen.top;
    case SM_CXVIRTUALSCREEN:
      return IsRectEmpty(&d.virtualScreen) ? d.width : d.virtualScreen.right - d.virtualScreen.left;
    case SM_CYVIRTUALSCREEN:
      return IsRectEmpty(&d.virtualScreen) ? d.height
                                           : d.virtualScreen.bottom - d.virtualScreen.top;
    case SM_CMONITORS:
      return d.monitors;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return Scaled(17);
    case SM_CYCAPTION:
      return Scaled(23);
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return Scaled(3);
    case SM_CXFRAME:
    case SM_CYFRAME:
      return Scaled(4);
    case SM_CXPADDEDBORDER:
      return Scaled(4);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return Scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON:
      return Scaled(16);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT) {
  if (action == SPI_GETWORKAREA) {
    if (pvParam == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *static_cast<RECT*>(pvParam) = platform::CurrentHost().Screen().Info().workArea;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

UINT GetDpiForSystem() {
  UINT dpi = platform::CurrentHost().Screen().Info().dpi;
  return dpi != 0 ? dpi : 96;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A menu bar is never drawn by this stand-in, so the menu argument adds nothing.
  RECT insets = platform::user::FrameInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    default:
      return 0;
  }
}
