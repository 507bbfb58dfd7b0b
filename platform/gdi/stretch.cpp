// Stretched block transfer: StretchBlt with SRCCOPY between DCs and the stretch mode that picks
// how source pixels become target pixels. HALFTONE averages: each target pixel is the mean of
// the source area it covers, each source pixel weighted by how much of it lies in that area (an
// enlargement by a whole factor repeats every pixel exactly; other factors blend the pixels at
// the seams). Every other mode takes each target pixel's nearest source pixel (the modes differ
// only for monochrome bitmaps, which the stand-in does not have). The source rectangle must lie
// on its surface; positive sizes only (no mirroring).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "gdi/object_table.h"
#include "platform/kernel_handles.h"

using namespace platform::gdi;

namespace {

// For each of `target` pixels, the source pixels [first, first + weights.size()) and the length
// of each inside the target pixel, in units of 1 / target of a source pixel (they sum to
// `source`).
struct Span {
  int first = 0;
  std::vector<std::uint32_t> weights;
};

std::vector<Span> AreaSpans(int source, int target) {
  std::vector<Span> spans(static_cast<std::size_t>(target));
  for (int t = 0; t < target; ++t) {
    // The target pixel covers [t * source, (t + 1) * source); source pixel i covers
    // [i * target, (i + 1) * target).
    const long long from = static_cast<long long>(t) * source;
    const long long to = from + source;
    Span& span = spans[static_cast<std::size_t>(t)];
    span.first = static_cast<int>(from / target);
    for (long long i = span.first; i * target < to; ++i) {
      const long long low = std::max(from, i * target);
      const long long high = std::min(to, (i + 1) * target);
      span.weights.push_back(static_cast<std::uint32_t>(high - low));
    }
  }
  return spans;
}

}  // namespace

int SetStretchBltMode(HDC dc, int mode) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = LookupAs<DcObject>(dc, ObjectKind::kDc);
  if (d == nullptr || mode < BLACKONWHITE || mode > HALFTONE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return std::exchange(d->current.state.stretchMode, mode);
}

int GetStretchBltMode(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  const DcObject* d = LookupAs<DcObject>(dc, ObjectKind::kDc);
  return d == nullptr ? 0 : d->current.state.stretchMode;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DrawTarget to;
  SourceTarget from;
  if (!GetDrawTarget(dest, &to) || !GetSourceTarget(src, &from)) return FALSE;
  const DcObject* d = LookupAs<DcObject>(dest, ObjectKind::kDc);
  if (rop != SRCCOPY || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0 || to.surface.Empty() ||
      from.surface.Empty()) {
    return TRUE;
  }
  const long sx = static_cast<long>(srcX) + from.origin.x;
  const long sy = static_cast<long>(srcY) + from.origin.y;
  if (sx < from.clip.left || sy < from.clip.top || sx + srcWidth > from.clip.right ||
      sy + srcHeight > from.clip.bottom) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The source first, in a copy of its own: the target may be the same surface.
  std::vector<std::uint8_t> source(static_cast<std::size_t>(srcWidth) * srcHeight * 4);
  for (int row = 0; row < srcHeight; ++row) {
    std::memcpy(source.data() + static_cast<std::size_t>(row) * srcWidth * 4,
                from.surface.Row(static_cast<int>(sy + row)) + sx * 4,
                static_cast<std::size_t>(srcWidth) * 4);
  }
  const long dx = static_cast<long>(x) + to.origin.x;
  const long dy = static_cast<long>(y) + to.origin.y;
  const long left = std::max<long>(dx, to.clip.left);
  const long top = std::max<long>(dy, to.clip.top);
  const long right = std::min<long>(dx + width, to.clip.right);
  const long bottom = std::min<long>(dy + height, to.clip.bottom);
  if (left >= right || top >= bottom) return TRUE;

  const auto sourcePixel = [&](long col, long row) {
    return source.data() + (static_cast<std::size_t>(row) * srcWidth + col) * 4;
  };
  if (d->current.state.stretchMode != HALFTONE) {
    for (long ty = top; ty < bottom; ++ty) {
      const long row = (ty - dy) * srcHeight / height;
      BYTE* out = to.surface.Row(static_cast<int>(ty));
      for (long tx = left; tx < right; ++tx) {
        std::memcpy(out + tx * 4, sourcePixel((tx - dx) * srcWidth / width, row), 4);
      }
    }
    return TRUE;
  }
  // HALFTONE: the columns' sums for every source row, then the rows'; each channel of a target
  // pixel is its weighted sum over srcWidth * srcHeight, rounded to nearest.
  const std::vector<Span> columns = AreaSpans(srcWidth, width);
  const std::vector<Span> rows = AreaSpans(srcHeight, height);
  const std::size_t span = static_cast<std::size_t>(right - left);
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(srcHeight) * span * 4, 0);
  for (int row = 0; row < srcHeight; ++row) {
    std::uint32_t* sum = sums.data() + static_cast<std::size_t>(row) * span * 4;
    for (long tx = left; tx < right; ++tx, sum += 4) {
      const Span& c = columns[static_cast<std::size_t>(tx - dx)];
      for (std::size_t j = 0; j < c.weights.size(); ++j) {
        const std::uint8_t* p = sourcePixel(c.first + static_cast<long>(j), row);
        for (int k = 0; k < 4; ++k) sum[k] += c.weights[j] * p[k];
      }
    }
  }
  const std::uint64_t total = static_cast<std::uint64_t>(srcWidth) * srcHeight;
  for (long ty = top; ty < bottom; ++ty) {
    const Span& r = rows[static_cast<std::size_t>(ty - dy)];
    BYTE* out = to.surface.Row(static_cast<int>(ty)) + left * 4;
    for (std::size_t c = 0; c < span; ++c, out += 4) {
      std::uint64_t value[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < r.weights.size(); ++j) {
        const std::uint32_t* sum =
            sums.data() + (static_cast<std::size_t>(r.first) + j) * span * 4 + c * 4;
        for (int k = 0; k < 4; ++k) value[k] += static_cast<std::uint64_t>(r.weights[j]) * sum[k];
      }
      for (int k = 0; k < 4; ++k) out[k] = static_cast<BYTE>((value[k] + total / 2) / total);
    }
  }
  return TRUE;
}
