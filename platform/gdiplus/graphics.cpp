// GDI+ drawing surfaces over a device context: DrawImage composites an image source-over onto
// the DC's pixels (premultiplied blue-green-red-alpha), stretched to the target rectangle by
// nearest sampling and clipped to the DC.
#include <algorithm>
#include <new>
#include <utility>

#include "gdiplus/gp_objects.h"
#include "internal/gdi_dc.h"

namespace Gdiplus {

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

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                            INT height) {
  if (graphics == nullptr || image == nullptr) return InvalidParameter;
  if (image->locked) return WrongState;
  platform::gdi::DrawTarget target;
  if (!platform::gdi::GetDrawTarget(graphics->dc, &target)) return InvalidParameter;
  if (width <= 0 || height <= 0 || image->width == 0 || image->height == 0 ||
      target.surface.Empty()) {
    return Ok;
  }
  const long left = std::max<long>(static_cast<long>(x) + target.origin.x, target.clip.left);
  const long top = std::max<long>(static_cast<long>(y) + target.origin.y, target.clip.top);
  const long right =
      std::min<long>(static_cast<long>(x) + target.origin.x + width, target.clip.right);
  const long bottom =
      std::min<long>(static_cast<long>(y) + target.origin.y + height, target.clip.bottom);
  for (long sy = top; sy < bottom; ++sy) {
    const long iy = (sy - (static_cast<long>(y) + target.origin.y)) * image->height / height;
    BYTE* row = target.surface.Row(static_cast<int>(sy));
    for (long sx = left; sx < right; ++sx) {
      const long ix = (sx - (static_cast<long>(x) + target.origin.x)) * image->width / width;
      const std::uint8_t* s =
          image->pixels.data() + (static_cast<std::size_t>(iy) * image->width + ix) * 4;
      BYTE* d = row + sx * 4;
      const unsigned a = s[3];
      const unsigned inv = 255 - a;
      for (int c = 0; c < 3; ++c) {
        d[c] = static_cast<BYTE>((s[c] * a + 127) / 255 + (d[c] * inv + 127) / 255);
      }
      d[3] = static_cast<BYTE>(a + (d[3] * inv + 127) / 255);
    }
  }
  return Ok;
}

Graphics::Graphics(HDC dc) {
  lastResult = GdipCreateFromHDC(dc, &nativeGraphics);
}

Graphics* Graphics::FromHDC(HDC dc) {
  return new (std::nothrow) Graphics(dc);
}

Graphics::~Graphics() {
  if (nativeGraphics != nullptr) GdipDeleteGraphics(nativeGraphics);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  return SetStatus(GdipSetSmoothingMode(nativeGraphics, mode));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  if (image == nullptr) return SetStatus(InvalidParameter);
  return SetStatus(GdipDrawImageRectI(nativeGraphics, image->nativeImage, x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& rect) {
  return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

Status Graphics::GetLastStatus() const {
  return std::exchange(lastResult, Ok);
}

Status Graphics::SetStatus(Status status) const {
  if (status != Ok) lastResult = status;
  return status;
}

}  // namespace Gdiplus
