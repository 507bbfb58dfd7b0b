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
  // reads and ARGB locks see.
  platform::PixelBuffer pixels;
  // The same premultiplied, made once at decode: what drawing composes and PARGB locks see.
  platform::PixelBuffer premultiplied;
  bool locked = false;
};

class GpGraphics {
 public:
  HDC dc = nullptr;
  SmoothingMode smoothing = SmoothingModeDefault;
};

}  // namespace Gdiplus

namespace platform::gdiplus {

// True while at least one GdiplusStartup has not been shut down.
bool Started();

}  // namespace platform::gdiplus
