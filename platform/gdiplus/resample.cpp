// The resampling filter of DrawImage: integer weights per axis (each target pixel's taps sum to
// exactly 2^14), a horizontal pass over the source rows that the target rows need, then a
// vertical pass, each channel rounded once at the end and held within 0..255 and the colour
// within its alpha (a cubic's negative lobes can reach past both).
#include "gdiplus/resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <vector>

#include "gdi/pixel_math.h"

namespace platform::gdiplus {
namespace {

constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;

double Kernel(Filter filter, double x) {
  x = std::fabs(x);
  if (filter == Filter::kBilinear) return x < 1 ? 1 - x : 0;
  constexpr double a = -0.5;
  if (x < 1) return ((a + 2) * x - (a + 3)) * x * x + 1;
  if (x < 2) return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
  return 0;
}

double Support(Filter filter) {
  return filter == Filter::kBilinear ? 1 : 2;
}

// The source pixels one target pixel takes, edge pixels standing in for those past the edges,
// and their weights.
struct Taps {
  std::vector<int> index;
  std::vector<std::int32_t> weight;
};

std::vector<Taps> AxisTaps(int source, int target, Filter filter, bool prefilter, int from,
                           int to) {
  const double scale = static_cast<double>(source) / target;
  const double widen = prefilter && scale > 1 ? scale : 1;
  const double support = Support(filter) * widen;
  std::vector<Taps> all;
  all.reserve(static_cast<std::size_t>(to - from));
  for (int t = from; t < to; ++t) {
    const double centre = (t + 0.5) * scale - 0.5;
    const int low = static_cast<int>(std::floor(centre - support)) + 1;
    const int high = static_cast<int>(std::floor(centre + support));
    Taps taps;
    std::vector<double> weights;
    double sum = 0;
    for (int i = low; i <= high; ++i) {
      const double k = Kernel(filter, (i - centre) / widen);
      if (k == 0) continue;
      const int at = std::clamp(i, 0, source - 1);
      if (!taps.index.empty() && taps.index.back() == at) {
        weights.back() += k;
      } else {
        taps.index.push_back(at);
        weights.push_back(k);
      }
      sum += k;
    }
    std::int32_t total = 0;
    std::size_t largest = 0;
    for (std::size_t j = 0; j < weights.size(); ++j) {
      const auto w = static_cast<std::int32_t>(std::lround(weights[j] / sum * kOne));
      taps.weight.push_back(w);
      total += w;
      if (std::fabs(weights[j]) > std::fabs(weights[largest])) largest = j;
    }
    // The rounding's rest goes to the heaviest tap: every pixel's weights sum to exactly one.
    taps.weight[largest] += kOne - total;
    all.push_back(std::move(taps));
  }
  return all;
}

}  // namespace

void ResamplePremultiplied(const ResampleRequest& request, int left, int top, int right, int bottom,
                           std::uint8_t* out) {
  if (left >= right || top >= bottom || request.width <= 0 || request.height <= 0) return;
  const std::vector<Taps> columns =
      AxisTaps(request.width, request.targetWidth, request.filter, request.prefilter, left, right);
  const std::vector<Taps> rows = AxisTaps(request.height, request.targetHeight, request.filter,
                                          request.prefilter, top, bottom);
  int firstRow = INT_MAX;
  int lastRow = -1;
  for (const Taps& t : rows) {
    firstRow = std::min(firstRow, t.index.front());
    lastRow = std::max(lastRow, t.index.back());
  }

  // Horizontal pass: each source row that is needed, premultiplied, filtered to the target's
  // columns; the sums keep their 2^14 scale.
  const std::size_t span = static_cast<std::size_t>(right - left);
  std::vector<std::int32_t> horizontal(static_cast<std::size_t>(lastRow - firstRow + 1) * span * 4);
  std::vector<std::uint32_t> premultiplied(static_cast<std::size_t>(request.width));
  const std::size_t sourceRow = static_cast<std::size_t>(request.width) * 4;
  for (int sy = firstRow; sy <= lastRow; ++sy) {
    const std::uint8_t* s = request.pixels + static_cast<std::size_t>(sy) * sourceRow;
    for (int x = 0; x < request.width; ++x) {
      premultiplied[static_cast<std::size_t>(x)] =
          pixel::Premultiplied(pixel::LoadPixel(s + static_cast<std::size_t>(x) * 4));
    }
    std::int32_t* h = horizontal.data() + static_cast<std::size_t>(sy - firstRow) * span * 4;
    for (std::size_t c = 0; c < span; ++c, h += 4) {
      const Taps& taps = columns[c];
      for (std::size_t j = 0; j < taps.index.size(); ++j) {
        const std::uint32_t p = premultiplied[static_cast<std::size_t>(taps.index[j])];
        const std::int32_t w = taps.weight[j];
        for (int k = 0; k < 4; ++k) h[k] += w * static_cast<std::int32_t>((p >> (8 * k)) & 0xFF);
      }
    }
  }

  // Vertical pass, rounded once from the 2^28 scale.
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const Taps& taps = rows[y];
    std::uint8_t* o = out + y * span * 4;
    for (std::size_t c = 0; c < span; ++c, o += 4) {
      std::int64_t sum[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < taps.index.size(); ++j) {
        const std::int32_t* h =
            horizontal.data() + (static_cast<std::size_t>(taps.index[j] - firstRow) * span + c) * 4;
        for (int k = 0; k < 4; ++k) sum[k] += static_cast<std::int64_t>(taps.weight[j]) * h[k];
      }
      std::int64_t v[4];
      for (int k = 0; k < 4; ++k) {
        v[k] = std::clamp<std::int64_t>(
            (sum[k] + (std::int64_t{1} << (2 * kWeightBits - 1))) >> (2 * kWeightBits), 0, 255);
      }
      for (int k = 0; k < 3; ++k) v[k] = std::min(v[k], v[3]);
      for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>(v[k]);
    }
  }
}

}  // namespace platform::gdiplus
