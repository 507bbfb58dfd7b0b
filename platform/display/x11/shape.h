// The part of a top-level window that is shown and takes the pointer, by the window system's
// rule for layered windows: all of it, less the pixels of alpha 0 (per-pixel alpha) and of the
// key colour (colour key). The X display hands it to the server as the window's shape.
#pragma once

#include <vector>

#include "platform/display.h"

namespace platform {

struct ShapeRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ShapeRect&) const = default;
};

// Whether windows presented with this mode have see-through pixels at all.
inline bool HasSeeThroughPixels(const PresentMode& mode) {
  return mode.perPixelAlpha || mode.colorKey;
}

// The solid pixels of `pixels` as rectangles in y-x banded order: each row's runs from left to
// right, rows with the same runs as the row above merged into one band.
std::vector<ShapeRect> SolidRects(const SurfaceView& pixels, const PresentMode& mode);

}  // namespace platform
