// Layered windows: SetLayeredWindowAttributes and GetLayeredWindowAttributes keep a window's
// colour key or constant alpha; UpdateLayeredWindow moves and sizes the window as asked and keeps
// a copy of the image it hands over. Presenting the image is the display's work; hit-testing of
// see-through pixels goes through the display's layered hit test.
#include <algorithm>
#include <cstring>
#include <map>

#include "internal/gdi_dc.h"
#include "internal/user_layered.h"
#include "internal/user_windows.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"

namespace platform::user {
namespace {

std::map<HWND, LayeredState>& States() {
  static std::map<HWND, LayeredState> states;
  return states;
}

// Window handles are never reused, so records of destroyed windows are simply dropped here.
void ForgetDeadWindows() {
  auto& states = States();
  for (auto it = states.begin(); it != states.end();) {
    it = Find(it->first) == nullptr ? states.erase(it) : std::next(it);
  }
}

// The window, when it is live and has WS_EX_LAYERED; else null with ERROR_INVALID_PARAMETER.
Window* LayeredWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || (w->exStyle & WS_EX_LAYERED) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return w;
}

LayeredState& StateOf(HWND hwnd) {
  ForgetDeadWindows();
  return States()[hwnd];
}

// Copies width x height pixels from (x, y) of the source DC's surface, top-down; pixels outside
// the surface are transparent black.
void CopyImage(HDC source, POINT from, int width, int height, std::vector<BYTE>* out) {
  out->assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  gdi::DrawTarget target;
  if (!gdi::GetDrawTarget(source, &target) || target.surface.Empty()) return;
  const gdi::Surface& s = target.surface;
  for (int row = 0; row < height; ++row) {
    const int sy = from.y + target.origin.y + row;
    if (sy < 0 || sy >= s.height) continue;
    const int sx0 = std::max(0, from.x + target.origin.x);
    const int sx1 = std::min(s.width, from.x + target.origin.x + width);
    if (sx0 >= sx1) continue;
    const int dx0 = sx0 - (from.x + target.origin.x);
    std::memcpy(out->data() + (static_cast<std::size_t>(row) * width + dx0) * 4,
                s.Row(sy) + static_cast<std::ptrdiff_t>(sx0) * 4,
                static_cast<std::size_t>(sx1 - sx0) * 4);
  }
}

}  // namespace

const LayeredState* FindLayeredState(HWND hwnd) {
  if (Find(hwnd) == nullptr) return nullptr;
  auto it = States().find(hwnd);
  return it == States().end() ? nullptr : &it->second;
}

}  // namespace platform::user

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  if (platform::user::LayeredWindow(hwnd) == nullptr) return FALSE;
  platform::user::LayeredState& state = platform::user::StateOf(hwnd);
  state.hasAttributes = true;
  state.key = key;
  state.alpha = alpha;
  state.attributeFlags = flags;
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  if (platform::user::LayeredWindow(hwnd) == nullptr) return FALSE;
  const platform::user::LayeredState* state = platform::user::FindLayeredState(hwnd);
  if (state == nullptr || !state->hasAttributes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (key != nullptr) *key = state->key;
  if (alpha != nullptr) *alpha = state->alpha;
  if (flags != nullptr) *flags = state->attributeFlags;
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
  platform::user::LayeredState& state = platform::user::StateOf(hwnd);
  ++state.updates;
  state.updateKey = key;
  state.updateFlags = flags;
  state.blend = blend != nullptr ? *blend : BLENDFUNCTION{};
  if (srcDc != nullptr) {
    state.width = size->cx;
    state.height = size->cy;
    platform::user::CopyImage(srcDc, srcPoint != nullptr ? *srcPoint : POINT{0, 0}, size->cx,
                              size->cy, &state.bgra);
  }
  return TRUE;
}
