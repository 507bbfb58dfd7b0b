// Run-length rectangles of a window's solid pixels, row by row, merging equal rows; rows are
// scanned again only where their pixels changed.
#include "display/x11/shape.h"

#include <algorithm>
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

void SolidShape::Clear() {
  m_taken = false;
  m_rows.clear();
  m_rects.clear();
}

std::vector<SolidShape::Run> SolidShape::RowRuns(const SurfaceView& pixels, int y, int left,
                                                 int right) const {
  std::vector<Run> runs;
  // Appends a run, joining it to the one before when they touch.
  auto add = [&runs](int start, int end) {
    if (start >= end) return;
    if (!runs.empty() && runs.back().end == start) {
      runs.back().end = end;
    } else {
      runs.push_back({start, end});
    }
  };
  const std::vector<Run>& before = m_rows[static_cast<std::size_t>(y)];
  for (const Run& r : before) add(r.start, std::min(r.end, left));
  const BYTE* row = pixels.Row(y);
  for (int x = left; x < right;) {
    while (x < right && SeeThrough(row + static_cast<std::ptrdiff_t>(x) * 4, m_mode)) ++x;
    const int start = x;
    while (x < right && !SeeThrough(row + static_cast<std::ptrdiff_t>(x) * 4, m_mode)) ++x;
    add(start, x);
  }
  for (const Run& r : before) add(std::max(r.start, right), r.end);
  return runs;
}

bool SolidShape::Update(const SurfaceView& pixels, const PresentMode& mode, const RECT& dirty) {
  RECT area = dirty;
  bool changed = false;
  if (!m_taken || m_width != pixels.width || m_height != pixels.height || !(m_mode == mode)) {
    changed = true;
    m_taken = true;
    m_width = pixels.width;
    m_height = pixels.height;
    m_mode = mode;
    m_rows.assign(static_cast<std::size_t>(std::max(0, m_height)), {});
    area = RECT{0, 0, m_width, m_height};
  }
  const int left = std::max<int>(0, area.left);
  const int right = std::min<int>(m_width, area.right);
  const int top = std::max<int>(0, area.top);
  const int bottom = std::min<int>(m_height, area.bottom);
  for (int y = top; left < right && y < bottom; ++y) {
    std::vector<Run> runs = RowRuns(pixels, y, left, right);
    std::vector<Run>& row = m_rows[static_cast<std::size_t>(y)];
    if (runs != row) {
      row = std::move(runs);
      changed = true;
    }
  }
  if (changed) MakeRects();
  return changed;
}

void SolidShape::MakeRects() {
  m_rects.clear();
  std::size_t bandStart = 0;  // the first rectangle of the band the last row joined
  for (int y = 0; y < m_height; ++y) {
    const std::vector<Run>& runs = m_rows[static_cast<std::size_t>(y)];
    const std::size_t rowStart = m_rects.size();
    for (const Run& r : runs) m_rects.push_back(ShapeRect{r.start, y, r.end - r.start, 1});
    // A row whose runs are those of the band above it only makes that band one row taller.
    const std::size_t count = runs.size();
    bool same = y > 0 && rowStart - bandStart == count && count > 0 &&
                m_rects[bandStart].y + m_rects[bandStart].height == y;
    for (std::size_t i = 0; same && i < count; ++i) {
      same = m_rects[bandStart + i].x == m_rects[rowStart + i].x &&
             m_rects[bandStart + i].width == m_rects[rowStart + i].width;
    }
    if (same) {
      m_rects.resize(rowStart);
      for (std::size_t i = 0; i < count; ++i) ++m_rects[bandStart + i].height;
    } else {
      bandStart = rowStart;
    }
  }
}

}  // namespace platform
