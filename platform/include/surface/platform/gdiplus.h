// GDI+: start-up and shut-down, images decoded from a stream (PNG), pixel access, and drawing an
// image into a device context. Images are decoded without colour management: the stored pixel
// values are kept, whatever gamma, chromaticity or colour-profile chunks the file carries.
#pragma once

#include <cstdint>

#include "platform/com_stream.h"
#include "platform/gdi.h"
#include "platform/win_types.h"

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};
using GpStatus = Status;

using ARGB = std::uint32_t;
using PixelFormat = INT;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

// How DrawImage makes the pixels of an image drawn at another size. A new Graphics draws with
// InterpolationModeBilinear; Default and LowQuality stand for bilinear, HighQuality for
// high-quality bicubic. The plain bilinear and bicubic modes skip source pixels when shrinking
// below half; the high-quality ones widen the filter so that every source pixel counts.
enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum ImageLockMode {
  ImageLockModeRead = 1,
  ImageLockModeWrite = 2,
  ImageLockModeUserInputBuf = 4,
};

using DebugEventProc = void (*)(int level, char* message);

struct GdiplusStartupInput {
  std::uint32_t GdiplusVersion;
  DebugEventProc DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;

  GdiplusStartupInput(DebugEventProc debugEventCallback = nullptr,
                      BOOL suppressBackgroundThread = FALSE, BOOL suppressExternalCodecs = FALSE)
      : GdiplusVersion(1),
        DebugEventCallback(debugEventCallback),
        SuppressBackgroundThread(suppressBackgroundThread),
        SuppressExternalCodecs(suppressExternalCodecs) {}
};

struct GdiplusStartupOutput {
  Status (*NotificationHook)(ULONG_PTR* token);
  void (*NotificationUnhook)(ULONG_PTR token);
};

// Starts GDI+ (version 1 only) and gives a nonzero token; every start needs its own shut-down.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

struct Rect {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
  Rect() = default;
  Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};

struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT PixelFormat;  // a Gdiplus::PixelFormat value
  void* Scan0;
  UINT_PTR Reserved;
};

class Color {
 public:
  Color() = default;
  explicit Color(ARGB argb) : argb_(argb) {}
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  ARGB GetValue() const { return argb_; }

 private:
  ARGB argb_ = 0;
};

// Flat API objects.
class GpImage;
class GpGraphics;

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus GdipLoadImageFromStreamICM(IStream* stream, GpImage** image);
GpStatus GdipDisposeImage(GpImage* image);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
GpStatus GdipBitmapGetPixel(GpImage* bitmap, INT x, INT y, ARGB* color);
GpStatus GdipBitmapLockBits(GpImage* bitmap, const Rect* rect, UINT flags, PixelFormat format,
                            BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpImage* bitmap, BitmapData* data);
GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                            INT height);

// An image decoded from a stream. A failed decode leaves an object whose GetLastStatus tells
// why and whose size is 0 x 0.
class Image {
 public:
  // useEmbeddedColorManagement TRUE asks for the colour-managed loader; the stand-in has none
  // and decodes the stored values in both cases.
  explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  UINT GetWidth();
  UINT GetHeight();
  PixelFormat GetPixelFormat();
  Status GetLastStatus() const;

 protected:
  Image() = default;
  Status SetStatus(Status status) const;

  GpImage* nativeImage = nullptr;
  mutable Status lastResult = Ok;

  friend class Graphics;
};

class Bitmap : public Image {
 public:
  explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

  // Non-premultiplied ARGB of one pixel.
  Status GetPixel(INT x, INT y, Color* color);
  // Read access in PixelFormat32bppARGB or PixelFormat32bppPARGB; the rows stay valid until
  // UnlockBits. Writing through a lock is not supported (NotImplemented).
  Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data);
  Status UnlockBits(BitmapData* data);
};

// A drawing surface over a device context.
class Graphics {
 public:
  explicit Graphics(HDC dc);
  static Graphics* FromHDC(HDC dc);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Status SetSmoothingMode(SmoothingMode mode);
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const;
  // Draws the image stretched to the rectangle by the interpolation mode, composited
  // source-over onto the DC's pixels, which are premultiplied blue-green-red-alpha. Pixel centres
  // map onto pixel centres and the image's edge pixels stand in for what lies past them, so a
  // stretched opaque image stays opaque to its edges (the stand-in's rule: GDI+ itself, unless
  // image attributes set a wrap mode, fades a stretched image's edge pixels towards transparent).
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, const Rect& rect);
  Status GetLastStatus() const;

 private:
  Status SetStatus(Status status) const;

  GpGraphics* nativeGraphics = nullptr;
  mutable Status lastResult = Ok;
};

}  // namespace Gdiplus
