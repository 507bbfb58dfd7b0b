// Putting text on pixels: grayscale glyph coverage blended in the text colour, and the solid
// fills of an opaque background and of underlines, on a 32-bit surface within a clip.
#pragma once

#include "gdi/dc.h"
#include "gdi/font_cache.h"

namespace platform::gdi {

// Where text lands: a surface and a clip in surface coordinates, inside the surface.
struct PaintArea {
  Surface surface;
  RECT clip{0, 0, 0, 0};
};

// The area of a draw target, its clip cut further to `limit` (surface coordinates) if given.
PaintArea AreaOf(const DrawTarget& target, const RECT* limit);

// Fills a rectangle (surface coordinates) with a colour.
void FillArea(const PaintArea& area, RECT rect, COLORREF color);

// Blends a glyph in a colour with its pen at (x, baseline), surface coordinates.
void PaintGlyph(const PaintArea& area, int x, int baseline, const GlyphImage& glyph,
                COLORREF color);

}  // namespace platform::gdi
