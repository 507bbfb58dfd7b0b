// Resampling an image to another size by a separable filter, as DrawImage does in its bilinear
// and bicubic interpolation modes. Pixel centres map onto pixel centres (target pixel x samples
// the source at (x + 0.5) * source / target - 0.5), taps past an edge take the edge pixel, and
// the filtering is done on premultiplied pixels, so that the colour of transparent pixels never
// bleeds into their neighbours.
#pragma once

#include <cstdint>

namespace platform::gdiplus {

enum class Filter {
  kBilinear,  // the triangle over the two nearest source pixels
  kBicubic,   // Keys' cubic convolution (a = -0.5) over the four nearest
};

struct ResampleRequest {
  // Straight blue-green-red-alpha, rows top-down, width * 4 bytes a row.
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // The size the image is drawn at.
  int targetWidth = 0;
  int targetHeight = 0;
  Filter filter = Filter::kBilinear;
  // When shrinking, widen the filter by the shrink factor so that every source pixel counts (the
  // "high quality" modes); without it a shrink below half skips source pixels.
  bool prefilter = false;
};

// The target pixels of columns [left, right) and rows [top, bottom) of the drawn image, as
// premultiplied blue-green-red-alpha, rows top-down, (right - left) * 4 bytes a row, into `out`.
// The rectangle lies within the target size.
void ResamplePremultiplied(const ResampleRequest& request, int left, int top, int right, int bottom,
                           std::uint8_t* out);

}  // namespace platform::gdiplus
