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

// The solid pixels of one window, kept row by row as runs, so that new pixels in part of the
// window cost a scan of that part alone: a key that repaints two buttons scans the buttons, not
// the whole window.
class SolidShape {
 public:
  // Takes in `pixels` whose pixels changed inside `dirty` (window coordinates) only; a new size
  // or mode, or a shape never taken, scans the whole window. True when the shape changed.
  bool Update(const SurfaceView& pixels, const PresentMode& mode, const RECT& dirty);
  // The solid pixels as rectangles in y-x banded order: each row's runs from left to right,
  // rows with the same runs as the row above merged into one band.
  const std::vector<ShapeRect>& Rects() const { return m_rects; }
  // Forgets the shape: the next Update scans the whole window.
  void Clear();

 private:
  struct Run {
    int start = 0;
    int end = 0;  // one past the last solid pixel
    bool operator==(const Run&) const = default;
  };
  // Row y's runs after its pixels changed in columns [left, right).
  std::vector<Run> RowRuns(const SurfaceView& pixels, int y, int left, int right) const;
  void MakeRects();

  bool m_taken = false;
  int m_width = 0;
  int m_height = 0;
  PresentMode m_mode;
  std::vector<std::vector<Run>> m_rows;
  std::vector<ShapeRect> m_rects;
};

}  // namespace platform
