// The objects behind GDI+'s flat handles, shared by the image and drawing code, and the
// start-up state they check.
#pragma once

#include <cstdint>
#include <vector>

#include "gdiplus/pixel_buffer.h"
#include "platform/gdiplus.h"

namespace Gdiplus {

class GpImage {
 public:
  int width = 0;
  int height = 0;
  // Blue-green-red-alpha, straight alpha, rows top-down, the decoder's own buffer: what pixel
  // reads, ARGB locks and drawing read (drawing premultiplies as it composes).
  platform::PixelBuffer pixels;
  // The same premultiplied, made at the first PARGB lock and kept: most images are only drawn,
  // and a second copy of a large picture costs as much memory again.
  platform::PixelBuffer premultiplied;
  bool locked = false;
};

class GpGraphics {
 public:
  HDC dc = nullptr;
  SmoothingMode smoothing = SmoothingModeDefault;
  InterpolationMode interpolation = InterpolationModeBilinear;
};

}  // namespace Gdiplus

namespace platform::gdiplus {

// True while at least one GdiplusStartup has not been shut down.
bool Started();

}  // namespace platform::gdiplus
