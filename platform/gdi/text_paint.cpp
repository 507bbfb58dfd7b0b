// Text pixels. Each colour channel of a pixel under a glyph moves towards the text colour by the
// glyph's coverage: dst + (colour - dst) * coverage / 255, rounded (pixel::Lerp255).
//
// The alpha byte: GDI's text and fills on a 32-bit surface write 0 into the alpha byte of every
// pixel they touch, and so does this stand-in. Nothing that shows such a surface reads that byte:
// an opaque or colour-keyed window shows, keys and hit-tests by the colour alone, and a surface
// handed over with per-pixel alpha is painted through GDI+ rather than GDI text.
#include "gdi/text_paint.h"

#include <algorithm>

#include "gdi/pixel_math.h"

namespace platform::gdi {

PaintArea AreaOf(const DrawTarget& target, const RECT* limit) {
  PaintArea area;
  area.surface = target.surface;
  RECT c = target.clip;
  c.left = std::max<LONG>(c.left, 0);
  c.top = std::max<LONG>(c.top, 0);
  c.right = std::min<LONG>(c.right, target.surface.width);
  c.bottom = std::min<LONG>(c.bottom, target.surface.height);
  if (limit != nullptr) {
    c.left = std::max(c.left, limit->left);
    c.top = std::max(c.top, limit->top);
    c.right = std::min(c.right, limit->right);
    c.bottom = std::min(c.bottom, limit->bottom);
  }
  if (target.surface.Empty() || c.right <= c.left || c.bottom <= c.top) c = RECT{0, 0, 0, 0};
  area.clip = c;
  return area;
}

void FillArea(const PaintArea& area, RECT rect, COLORREF color) {
  const int left = std::max(rect.left, area.clip.left);
  const int right = std::min(rect.right, area.clip.right);
  const int top = std::max(rect.top, area.clip.top);
  const int bottom = std::min(rect.bottom, area.clip.bottom);
  const BYTE bgra[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 0};
  for (int y = top; y < bottom; ++y) {
    BYTE* p = area.surface.Row(y) + static_cast<std::ptrdiff_t>(left) * 4;
    for (int x = left; x < right; ++x, p += 4) std::copy_n(bgra, 4, p);
  }
}

void PaintGlyph(const PaintArea& area, int x, int baseline, const GlyphImage& glyph,
                COLORREF color) {
  const int x0 = x + glyph.left;
  const int y0 = baseline - glyph.top;
  const int left = std::max<int>(x0, area.clip.left);
  const int right = std::min<int>(x0 + glyph.width, area.clip.right);
  const int top = std::max<int>(y0, area.clip.top);
  const int bottom = std::min<int>(y0 + glyph.rows, area.clip.bottom);
  const BYTE b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  for (int y = top; y < bottom; ++y) {
    const BYTE* coverage =
        glyph.coverage.data() + static_cast<std::ptrdiff_t>(y - y0) * glyph.width + (left - x0);
    BYTE* p = area.surface.Row(y) + static_cast<std::ptrdiff_t>(left) * 4;
    for (int px = left; px < right; ++px, p += 4, ++coverage) {
      const unsigned c = *coverage;
      if (c == 0) continue;
      p[0] = static_cast<BYTE>(pixel::Lerp255(p[0], b, c));
      p[1] = static_cast<BYTE>(pixel::Lerp255(p[1], g, c));
      p[2] = static_cast<BYTE>(pixel::Lerp255(p[2], r, c));
      p[3] = 0;
    }
  }
}

}  // namespace platform::gdi
