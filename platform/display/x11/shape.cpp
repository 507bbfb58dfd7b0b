// Run-length rectangles of a window's solid pixels, row by row, merging equal rows.
#include "display/x11/shape.h"

#include <cstddef>

namespace platform {
namespace {

// The key is a COLORREF (0x00BBGGRR); the pixels are blue, green, red, alpha.
bool SeeThrough(const BYTE* p, const PresentMode& mode) {
  if (mode.perPixelAlpha && p[3] == 0) return true;
  return mode.colorKey && p[0] == static_cast<BYTE>(mode.key >> 16) &&
         p[1] == static_cast<BYTE>(mode.key >> 8) && p[2] == static_cast<BYTE>(mode.key);
}

}  // namespace

std::vector<ShapeRect> SolidRects(const SurfaceView& pixels, const PresentMode& mode) {
  std::vector<ShapeRect> out;
  std::size_t bandStart = 0;  // the first rectangle of the band the last row joined
  for (int y = 0; y < pixels.height; ++y) {
    const BYTE* row = pixels.Row(y);
    const std::size_t rowStart = out.size();
    for (int x = 0; x < pixels.width;) {
      while (x < pixels.width && SeeThrough(row + static_cast<std::ptrdiff_t>(x) * 4, mode)) ++x;
      const int start = x;
      while (x < pixels.width && !SeeThrough(row + static_cast<std::ptrdiff_t>(x) * 4, mode)) ++x;
      if (x > start) out.push_back(ShapeRect{start, y, x - start, 1});
    }
    // A row whose runs are those of the band above it only makes that band one row taller.
    const std::size_t runs = out.size() - rowStart;
    bool same = y > 0 && rowStart - bandStart == runs && runs > 0 &&
                out[bandStart].y + out[bandStart].height == y;
    for (std::size_t i = 0; same && i < runs; ++i) {
      same = out[bandStart + i].x == out[rowStart + i].x &&
             out[bandStart + i].width == out[rowStart + i].width;
    }
    if (same) {
      out.resize(rowStart);
      for (std::size_t i = 0; i < runs; ++i) ++out[bandStart + i].height;
    } else {
      bandStart = rowStart;
    }
  }
  return out;
}

}  // namespace platform
