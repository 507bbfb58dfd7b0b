// Composing one window onto a screen frame by the layered-window rules, in integer arithmetic
// without a division per pixel.
#include <algorithm>
#include <cstring>

#include "gdi/pixel_math.h"
#include "platform/gdi.h"
#include "platform/headless_display.h"

namespace platform {
namespace {

bool IsKey(const BYTE* p, COLORREF key) {
  return p[0] == GetBValue(key) && p[1] == GetGValue(key) && p[2] == GetRValue(key);
}

void ComposeRow(BYTE* d, const BYTE* s, int count, const PresentMode& mode) {
  const unsigned ca = mode.constantAlpha;
  if (!mode.perPixelAlpha && !mode.colorKey && ca == 255) {
    std::memcpy(d, s, static_cast<std::size_t>(count) * 4);
    for (int x = 0; x < count; ++x) d[x * 4 + 3] = 0xFF;
    return;
  }
  for (int x = 0; x < count; ++x, d += 4, s += 4) {
    if (mode.colorKey && IsKey(s, mode.key)) continue;
    if (mode.perPixelAlpha) {
      unsigned a = s[3];
      unsigned c[3] = {s[0], s[1], s[2]};
      if (ca != 255) {
        for (unsigned& v : c) v = pixel::Scale255(v, ca);
        a = pixel::Scale255(a, ca);
      }
      if (a == 0 && c[0] == 0 && c[1] == 0 && c[2] == 0) continue;
      if (a == 255) {
        // Opaque: the source's colour as it is, which is what the blend gives.
        for (int i = 0; i < 3; ++i) d[i] = static_cast<BYTE>(c[i]);
      } else {
        for (int i = 0; i < 3; ++i) d[i] = static_cast<BYTE>(pixel::OverClamped(d[i], c[i], a));
      }
    } else if (ca == 255) {
      std::memcpy(d, s, 3);
    } else {
      for (int i = 0; i < 3; ++i) d[i] = static_cast<BYTE>(pixel::Lerp255(d[i], s[i], ca));
    }
    d[3] = 0xFF;
  }
}

}  // namespace

void ComposeWindow(Frame* frame, POINT at, const SurfaceView& pixels, const PresentMode& mode) {
  const int left = std::max<int>(0, at.x);
  const int top = std::max<int>(0, at.y);
  const int right = std::min<int>(frame->width, at.x + pixels.width);
  const int bottom = std::min<int>(frame->height, at.y + pixels.height);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    BYTE* d = frame->bgra.data() +
              (static_cast<std::size_t>(y) * frame->width + static_cast<std::size_t>(left)) * 4;
    const BYTE* s = pixels.Row(y - at.y) + static_cast<std::ptrdiff_t>(left - at.x) * 4;
    ComposeRow(d, s, right - left, mode);
  }
}

}  // namespace platform
