// GDI+ drawing surfaces over a device context: DrawImage premultiplies an image's pixels and
// composites them source-over onto the DC's pixels (premultiplied blue-green-red-alpha), one to one
// or stretched to the target rectangle by the interpolation mode (nearest sampling, or the
// bilinear and bicubic filters of resample.h), clipped to the DC.
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "gdi/dc.h"
#include "gdi/pixel_math.h"
#include "gdiplus/compose_row.h"
#include "gdiplus/gp_objects.h"
#include "gdiplus/resample.h"

namespace Gdiplus {

// Looks up the draw target only to prove that the DC can be drawn on; the result is dropped and
// GdipDrawImageRectI asks again at each call. The out pointer is cleared first, so a failure
// leaves the caller with null.
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  platform::gdi::DrawTarget target;
  if (dc == nullptr || !platform::gdi::GetDrawTarget(dc, &target)) return OutOfMemory;
  auto* g = new (std::nothrow) GpGraphics;
  if (g == nullptr) return OutOfMemory;
  g->dc = dc;
  *graphics = g;
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (graphics == nullptr) return InvalidParameter;
  delete graphics;
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  if (graphics == nullptr || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) {
    return InvalidParameter;
  }
  graphics->smoothing = mode;
  return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  if (graphics == nullptr || mode < InterpolationModeDefault ||
      mode > InterpolationModeHighQualityBicubic) {
    return InvalidParameter;
  }
  // The quality names stand for the modes they pick.
  if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality) {
    // After this step the stored mode is never one of the three general names, so the drawing code
    // need not test for them, and GdipGetInterpolationMode returns the resolved mode: setting
    // HighQuality reads back as HighQualityBicubic.
    mode = InterpolationModeBilinear;
  } else if (mode == InterpolationModeHighQuality) {
    mode = InterpolationModeHighQualityBicubic;
  }
  graphics->interpolation = mode;
  return Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
  if (graphics == nullptr || mode == nullptr) return InvalidParameter;
  *mode = graphics->interpolation;
  return Ok;
}

// Places the target rectangle on the surface, clips it, then takes one of three paths: same size,
// filtered stretch or nearest sampling. Only the visible part is computed in each.
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                            INT height) {
  if (graphics == nullptr || image == nullptr) return InvalidParameter;
  // A locked image is refused before the size tests, so the caller gets WrongState even when
  // nothing would be drawn.
  if (image->locked) return WrongState;
  platform::gdi::DrawTarget target;
  if (!platform::gdi::GetDrawTarget(graphics->dc, &target)) return InvalidParameter;
  // Empty or negative sizes draw nothing and count as success. Past this point width and height
  // are positive, which the divisions in the nearest path rely on.
  if (width <= 0 || height <= 0 || image->width == 0 || image->height == 0 ||
      target.surface.Empty()) {
    return Ok;
  }
  // From here on, coordinates are those of the surface. With x = -10, a DC origin of 50 and width
  // 100, the rectangle spans 40 to 140; a clip starting at 60 makes left 60, so the first 20
  // columns are skipped.
  const long originX = static_cast<long>(x) + target.origin.x;
  const long originY = static_cast<long>(y) + target.origin.y;
  const long left = std::max<long>(originX, target.clip.left);
  const long top = std::max<long>(originY, target.clip.top);
  const long right = std::min<long>(originX + width, target.clip.right);
  const long bottom = std::min<long>(originY + height, target.clip.bottom);
  // Beyond this test both spans are positive, so the casts to size_t below cannot wrap.
  if (left >= right || top >= bottom) return Ok;
  const std::size_t imageRow = static_cast<std::size_t>(image->width) * 4;
  if (width == image->width && height == image->height) {
    // One to one: each row composes straight from the image's row.
    for (long sy = top; sy < bottom; ++sy) {
      // Rows and columns cut off by the clip are skipped in the source too. Because top and bottom
      // lie within the rectangle, sy - originY stays between 0 and height - 1, inside the image.
      const std::uint8_t* s = image->pixels.data() +
                              static_cast<std::size_t>(sy - originY) * imageRow +
                              static_cast<std::size_t>(left - originX) * 4;
      platform::gdiplus::ComposeStraightOver(target.surface.Row(static_cast<int>(sy)) + left * 4, s,
                                             static_cast<std::size_t>(right - left));
    }
    return Ok;
  }
  if (graphics->interpolation != InterpolationModeNearestNeighbor) {
    // Stretched through a filter: the visible part resampled, then composed row by row.
    platform::gdiplus::ResampleRequest request;
    request.pixels = image->pixels.data();
    request.width = image->width;
    request.height = image->height;
    request.targetWidth = width;
    request.targetHeight = height;
    const InterpolationMode mode = graphics->interpolation;
    // Two modes pick the bicubic filter; what remains here, plain and high-quality bilinear, takes
    // the bilinear one.
    request.filter = mode == InterpolationModeBicubic || mode == InterpolationModeHighQualityBicubic
                         ? platform::gdiplus::Filter::kBicubic
                         : platform::gdiplus::Filter::kBilinear;
    request.prefilter =
        mode == InterpolationModeHighQualityBilinear || mode == InterpolationModeHighQualityBicubic;
    const std::size_t span = static_cast<std::size_t>(right - left);
    // Holds just the visible part, four bytes a pixel: a 1000 x 1000 target clipped to 200 x 100
    // needs 80,000 bytes.
    std::vector<std::uint8_t> scaled(span * static_cast<std::size_t>(bottom - top) * 4);
    // The window is given relative to the target rectangle, not the surface, while the request
    // carries the full target size.
    platform::gdiplus::ResamplePremultiplied(
        request, static_cast<int>(left - originX), static_cast<int>(top - originY),
        static_cast<int>(right - originX), static_cast<int>(bottom - originY), scaled.data());
    for (long sy = top; sy < bottom; ++sy) {
      BYTE* d = target.surface.Row(static_cast<int>(sy)) + left * 4;
      const std::uint8_t* s = scaled.data() + static_cast<std::size_t>(sy - top) * span * 4;
      for (std::size_t i = 0; i < span; ++i, d += 4, s += 4) {
        // The resampled pixels are already premultiplied, so they go directly to SourceOver;
        // ComposeStraightOver would multiply them by alpha a second time.
        platform::pixel::StorePixel(d, platform::pixel::SourceOver(platform::pixel::LoadPixel(s),
                                                                   platform::pixel::LoadPixel(d)));
      }
    }
    return Ok;
  }
  // Stretched: nearest sampling.
  for (long sy = top; sy < bottom; ++sy) {
    // Integer division rounds down: an image 2 rows high stretched to 5 uses source rows 0, 0, 0,
    // 1, 1. As sy - originY is below height, iy stays below the image height.
    const long iy = (sy - originY) * image->height / height;
    BYTE* row = target.surface.Row(static_cast<int>(sy));
    for (long sx = left; sx < right; ++sx) {
      const long ix = (sx - originX) * image->width / width;
      platform::gdiplus::ComposeStraightOver(row + sx * 4,
                                             image->pixels.data() +
                                                 static_cast<std::size_t>(iy) * imageRow +
                                                 static_cast<std::size_t>(ix) * 4,
                                             1);
    }
  }
  return Ok;
}

Graphics::Graphics(HDC dc) {
  // If creation fails, nativeGraphics is null and the later calls answer InvalidParameter through
  // the null checks of the flat functions.
  lastResult = GdipCreateFromHDC(dc, &nativeGraphics);
}

Graphics* Graphics::FromHDC(HDC dc) {
  // Null means only that the allocation failed. A DC that cannot be drawn on still yields an
  // object, and GetLastStatus tells the failure.
  return new (std::nothrow) Graphics(dc);
}

Graphics::~Graphics() {
  if (nativeGraphics != nullptr) GdipDeleteGraphics(nativeGraphics);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  return SetStatus(GdipSetSmoothingMode(nativeGraphics, mode));
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  return SetStatus(GdipSetInterpolationMode(nativeGraphics, mode));
}

InterpolationMode Graphics::GetInterpolationMode() const {
  InterpolationMode mode = InterpolationModeInvalid;
  // On failure the mode is reported as invalid and the status is recorded, although the method is
  // const.
  if (SetStatus(GdipGetInterpolationMode(nativeGraphics, &mode)) != Ok) {
    return InterpolationModeInvalid;
  }
  return mode;
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  // Tested here because nativeImage is read from the object on the next line; a null nativeImage
  // is caught by the flat function.
  if (image == nullptr) return SetStatus(InvalidParameter);
  return SetStatus(GdipDrawImageRectI(nativeGraphics, image->nativeImage, x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& rect) {
  return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::GetLastStatus() const {
  // Reading clears the record, so a second call in a row answers Ok.
  return std::exchange(lastResult, Ok);
}

Status Graphics::SetStatus(Status status) const {
  // A success does not erase an earlier failure: after a failed DrawImage and a good
  // SetSmoothingMode, GetLastStatus still reports the drawing error.
  if (status != Ok) lastResult = status;
  return status;
}

}  // namespace Gdiplus
