// GDI+ images: loading from a stream (PNG), size and format queries, pixel reads and read
// locks, through the flat API and the Image / Bitmap classes over it. A failed load leaves a
// 0 x 0 image whose status tells why.
#include <algorithm>
#include <new>
#include <utility>

#include "gdi/pixel_math.h"
#include "gdiplus/gp_objects.h"
#include "gdiplus/png_decode.h"

namespace Gdiplus {
namespace {

// Largest encoded image read from a stream.
constexpr std::size_t kMaxEncodedBytes = 64u << 20;

// The rest of the stream from its current position; false when reading fails or the data
// exceeds the limit.
bool ReadAll(IStream* stream, std::vector<std::uint8_t>* out) {
  // Read in pieces of 65,536 bytes, since the stream is not asked for its length.
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(chunk, sizeof(chunk), &got);
    // S_FALSE, which a stream may return for a short read, is not a failure here; its bytes are
    // still appended.
    if (FAILED(hr)) return false;
    // Checked before appending, so the collected data never exceeds the limit.
    if (out->size() + got > kMaxEncodedBytes) return false;
    out->insert(out->end(), chunk, chunk + got);
    // A short piece marks the end: 150,000 bytes arrive as 65,536, 65,536 and 18,928. Data that is
    // an exact multiple of the piece size takes one more read, which returns 0 bytes.
    if (got < sizeof(chunk)) return true;
  }
}

// Premultiplied blue-green-red-alpha from straight.
void Premultiply(const platform::PixelBuffer& straight, platform::PixelBuffer* out) {
  // Resizing leaves the new bytes unset, so the loop must write every pixel of the buffer.
  out->resize(straight.size());
  for (std::size_t i = 0; i < straight.size(); i += 4) {
    platform::pixel::StorePixel(
        out->data() + i, platform::pixel::Premultiplied(platform::pixel::LoadPixel(&straight[i])));
  }
}

// Both loaders come here. The out pointer is cleared before the other checks and set only at the
// very end, so each failure after that leaves it null and no image to dispose of.
GpStatus Load(IStream* stream, GpImage** image) {
  if (image == nullptr) return InvalidParameter;
  *image = nullptr;
  if (stream == nullptr) return InvalidParameter;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  std::vector<std::uint8_t> bytes;
  // A read error and data over the limit both end as OutOfMemory, because ReadAll does not tell
  // them apart.
  if (!ReadAll(stream, &bytes)) return OutOfMemory;
  platform::gdiplus::DecodedPng png;
  // Data without a PNG signature, a damaged file and an oversized picture each get their own
  // status.
  switch (platform::gdiplus::DecodePng(bytes.data(), bytes.size(), &png)) {
    case platform::gdiplus::PngResult::kOk:
      break;
    case platform::gdiplus::PngResult::kNotPng:
      return UnknownImageFormat;
    case platform::gdiplus::PngResult::kDamaged:
      return GenericError;
    case platform::gdiplus::PngResult::kTooLarge:
      return OutOfMemory;
  }
  auto* made = new (std::nothrow) GpImage;
  if (made == nullptr) return OutOfMemory;
  made->width = png.width;
  made->height = png.height;
  // The decoder's buffer is moved, not copied. The premultiplied buffer stays empty until a PARGB
  // lock needs it.
  made->pixels = std::move(png.pixels);
  *image = made;
  return Ok;
}

}  // namespace

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  return Load(stream, image);
}

// The stand-in has no colour management; the colour-managed loader decodes the same way.
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image) {
  return Load(stream, image);
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (image == nullptr) return InvalidParameter;
  // Frees both pixel buffers, so a Scan0 obtained from a lock must not be used afterwards.
  delete image;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
  if (image == nullptr || width == nullptr) return InvalidParameter;
  *width = static_cast<UINT>(image->width);
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
  if (image == nullptr || height == nullptr) return InvalidParameter;
  *height = static_cast<UINT>(image->height);
  return Ok;
}

// The answer is the same for all images, whatever the file held, because the decoder turns
// everything into 8-bit channels with alpha.
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
  if (image == nullptr || format == nullptr) return InvalidParameter;
  *format = PixelFormat32bppARGB;
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpImage* bitmap, INT x, INT y, ARGB* color) {
  if (bitmap == nullptr || color == nullptr) return InvalidParameter;
  if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  // Rows follow each other without padding: in an image 10 wide, pixel (3, 2) starts at byte (2 *
  // 10 + 3) * 4 = 92. Bytes 10 20 30 FF in hexadecimal give the colour FF302010.
  const std::uint8_t* p =
      bitmap->pixels.data() + (static_cast<std::size_t>(y) * bitmap->width + x) * 4;
  *color = (static_cast<ARGB>(p[3]) << 24) | (static_cast<ARGB>(p[2]) << 16) |
           (static_cast<ARGB>(p[1]) << 8) | p[0];
  return Ok;
}

// Hands out a pointer into the image's own buffer, not a copy. All checks come before data is
// filled in, so a refused lock leaves both data and the image untouched.
GpStatus GdipBitmapLockBits(GpImage* bitmap, const Rect* rect, UINT flags, PixelFormat format,
                            BitmapData* data) {
  if (bitmap == nullptr || data == nullptr) return InvalidParameter;
  // A null rectangle means the whole image; for an image without pixels that is empty and is
  // refused below.
  const Rect r = rect != nullptr ? *rect : Rect(0, 0, bitmap->width, bitmap->height);
  // Written as a subtraction so that X + Width cannot overflow. In an image 10 wide, X = 8 with
  // Width = 3 fails, since 8 is greater than 7.
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X > bitmap->width - r.Width ||
      r.Y > bitmap->height - r.Height) {
    return InvalidParameter;
  }
  if ((flags & ImageLockModeRead) == 0 || (flags & ImageLockModeUserInputBuf) != 0) {
    return InvalidParameter;
  }
  // Locks are for reading; the stand-in offers no write-back.
  if ((flags & ImageLockModeWrite) != 0) return NotImplemented;
  if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB) return NotImplemented;
  if (bitmap->locked) return WrongState;
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap->width) * 4;
  data->Width = static_cast<UINT>(r.Width);
  data->Height = static_cast<UINT>(r.Height);
  data->PixelFormat = format;
  data->Reserved = 0;
  // The stride is that of the full image row, not of the locked rectangle: 10 pixels locked in an
  // image 100 wide still step 400 bytes from row to row.
  data->Stride = static_cast<INT>(rowBytes);
  // Computed for the whole image even when the rectangle is small, so later PARGB locks of other
  // parts reuse it. Keeping it relies on write locks being refused above.
  if (format == PixelFormat32bppPARGB && bitmap->premultiplied.empty()) {
    Premultiply(bitmap->pixels, &bitmap->premultiplied);
  }
  platform::PixelBuffer& rows =
      format == PixelFormat32bppARGB ? bitmap->pixels : bitmap->premultiplied;
  data->Scan0 =
      rows.data() + static_cast<std::size_t>(r.Y) * rowBytes + static_cast<std::size_t>(r.X) * 4;
  // One lock at a time: until it is released, further locks, GdipBitmapGetPixel and
  // GdipDrawImageRectI answer WrongState.
  bitmap->locked = true;
  return Ok;
}

GpStatus GdipBitmapUnlockBits(GpImage* bitmap, BitmapData* data) {
  if (bitmap == nullptr || data == nullptr) return InvalidParameter;
  if (!bitmap->locked) return WrongState;
  // Nothing is copied back, as the caller read the image's own memory; data is only tested for
  // null.
  bitmap->locked = false;
  return Ok;
}

// Image and Bitmap: each call records a failure in lastResult; GetLastStatus answers the
// latest failure since the previous GetLastStatus and resets it to Ok.

Image::Image(IStream* stream, BOOL useEmbeddedColorManagement) {
  // After a failed load nativeImage is null, so later calls through the flat functions answer
  // InvalidParameter.
  lastResult = useEmbeddedColorManagement ? GdipLoadImageFromStreamICM(stream, &nativeImage)
                                          : GdipLoadImageFromStream(stream, &nativeImage);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
  // A failed load still returns an object; callers must ask GetLastStatus, as null means only that
  // the allocation failed.
  return new (std::nothrow) Image(stream, useEmbeddedColorManagement);
}

Image::~Image() {
  if (nativeImage != nullptr) GdipDisposeImage(nativeImage);
}

UINT Image::GetWidth() {
  UINT width = 0;
  // The flat function writes nothing on failure, so the width stays 0 and the error is recorded.
  SetStatus(GdipGetImageWidth(nativeImage, &width));
  return width;
}

UINT Image::GetHeight() {
  UINT height = 0;
  SetStatus(GdipGetImageHeight(nativeImage, &height));
  return height;
}

PixelFormat Image::GetPixelFormat() {
  PixelFormat format = 0;
  SetStatus(GdipGetImagePixelFormat(nativeImage, &format));
  return format;
}

Status Image::GetLastStatus() const {
  return std::exchange(lastResult, Ok);
}

Status Image::SetStatus(Status status) const {
  // Only failures are stored, so a later success does not hide one that has not been read yet.
  if (status != Ok) lastResult = status;
  return status;
}

Bitmap::Bitmap(IStream* stream, BOOL useEmbeddedColorManagement)
    : Image(stream, useEmbeddedColorManagement) {}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
  return new (std::nothrow) Bitmap(stream, useEmbeddedColorManagement);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) {
  // Checked here because the flat function receives the local argb and could not notice a null
  // color.
  if (color == nullptr) return SetStatus(InvalidParameter);
  ARGB argb = 0;
  const Status s = SetStatus(GdipBitmapGetPixel(nativeImage, x, y, &argb));
  // The caller's colour is left as it was when the read fails.
  if (s == Ok) *color = Color(argb);
  return s;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  // Each successful lock needs a matching UnlockBits before the image can be drawn or read again.
  return SetStatus(GdipBitmapLockBits(nativeImage, rect, flags, format, data));
}

Status Bitmap::UnlockBits(BitmapData* data) {
  return SetStatus(GdipBitmapUnlockBits(nativeImage, data));
}

}  // namespace Gdiplus
