// Layered windows: SetLayeredWindowAttributes and GetLayeredWindowAttributes keep a window's
// colour key or constant alpha, and the window paints into its surface as any other;
// UpdateLayeredWindow moves and sizes the window as asked and copies the image it hands over into
// the window's surface, which stays its appearance until the next update (the program need not
// paint). Either call decides how the window's pixels are presented and which of them the
// pointer passes through (surfaces.cpp).
#include <algorithm>
#include <cstring>

#include "gdi/dc.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

// The window, when it is live and has WS_EX_LAYERED; else null with ERROR_INVALID_PARAMETER.
Window* LayeredWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || (w->exStyle & WS_EX_LAYERED) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return w;
}

// Copies the source DC's pixels from `from` into the whole surface, row by row; parts outside
// the source's surface become transparent black.
void CopyImage(HDC source, POINT from, WindowSurface* to) {
  gdi::SourceTarget target;
  const bool readable = gdi::GetSourceTarget(source, &target) && !target.surface.Empty();
  const gdi::SourceSurface& s = target.surface;
  const std::size_t rowBytes = static_cast<std::size_t>(to->width) * 4;
  for (int row = 0; row < to->height; ++row) {
    BYTE* out = to->pixels.get() + static_cast<std::size_t>(row) * rowBytes;
    const int sy = from.y + target.origin.y + row;
    const int sx0 = std::max(0, from.x + target.origin.x);
    const int sx1 = std::min(s.width, from.x + target.origin.x + to->width);
    if (!readable || sy < 0 || sy >= s.height || sx0 >= sx1) {
      std::memset(out, 0, rowBytes);
      continue;
    }
    const std::size_t before = static_cast<std::size_t>(sx0 - (from.x + target.origin.x)) * 4;
    const std::size_t copied = static_cast<std::size_t>(sx1 - sx0) * 4;
    std::memset(out, 0, before);
    std::memcpy(out + before, s.Row(sy) + static_cast<std::ptrdiff_t>(sx0) * 4, copied);
    std::memset(out + before + copied, 0, rowBytes - before - copied);
  }
}

// How an UpdateLayeredWindow image is presented.
PresentMode UpdateMode(COLORREF key, const BLENDFUNCTION* blend, DWORD flags) {
  PresentMode mode;
  if (flags & ULW_OPAQUE) return mode;
  if ((flags & ULW_ALPHA) && blend != nullptr) {
    mode.perPixelAlpha = (blend->AlphaFormat & AC_SRC_ALPHA) != 0;
    mode.constantAlpha = blend->SourceConstantAlpha;
  }
  if (flags & ULW_COLORKEY) {
    mode.colorKey = true;
    mode.key = key & 0x00FFFFFF;
  }
  return mode;
}

}  // namespace
}  // namespace platform::user

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  platform::user::Window* w = platform::user::LayeredWindow(hwnd);
  if (w == nullptr) return FALSE;
  platform::user::LayeredAttributes& l = w->layered;
  l.attributesSet = true;
  l.key = key;
  l.alpha = alpha;
  l.flags = flags;
  l.presentable = true;
  l.imageKept = false;
  l.mode = platform::PresentMode{};
  if (flags & LWA_COLORKEY) {
    l.mode.colorKey = true;
    l.mode.key = key & 0x00FFFFFF;
  }
  if (flags & LWA_ALPHA) l.mode.constantAlpha = alpha;
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  platform::user::Window* w = platform::user::LayeredWindow(hwnd);
  if (w == nullptr) return FALSE;
  if (!w->layered.attributesSet) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (key != nullptr) *key = w->layered.key;
  if (alpha != nullptr) *alpha = w->layered.alpha;
  if (flags != nullptr) *flags = w->layered.flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* dstPoint, SIZE* size, HDC srcDc, POINT* srcPoint,
                         COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
  if (platform::user::LayeredWindow(hwnd) == nullptr) return FALSE;
  if ((size != nullptr && (size->cx < 0 || size->cy < 0)) ||
      (srcDc != nullptr && size == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dstPoint != nullptr || size != nullptr) {
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE;
    if (dstPoint == nullptr) swp |= SWP_NOMOVE;
    if (size == nullptr) swp |= SWP_NOSIZE;
    ::SetWindowPos(hwnd, nullptr, dstPoint != nullptr ? dstPoint->x : 0,
                   dstPoint != nullptr ? dstPoint->y : 0, size != nullptr ? size->cx : 0,
                   size != nullptr ? size->cy : 0, swp);
  }
  platform::user::Window* w = platform::user::Find(hwnd);
  if (w == nullptr) return FALSE;
  w->layered.presentable = true;
  w->layered.imageKept = true;
  w->layered.mode = platform::user::UpdateMode(key, blend, flags);
  if (srcDc != nullptr) {
    if (platform::user::WindowSurface* surface = platform::user::SurfaceOf(*w, true)) {
      platform::user::CopyImage(srcDc, srcPoint != nullptr ? *srcPoint : POINT{0, 0}, surface);
      surface->damage = RECT{0, 0, surface->width, surface->height};
    }
  }
  return TRUE;
}
