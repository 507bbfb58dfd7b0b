// The platform's private view of GDI device contexts and bitmaps: how the window system hands
// out a DC over a window's pixels (GetDC, BeginPaint), and how drawing code (text, GDI+) finds
// the pixels, origin, clip and state behind an HDC.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/gdi.h"
#include "platform/win_types.h"

namespace platform::gdi {

// A 32-bit blue-green-red-alpha pixel surface. Row y starts at row0 + y * stride; the stride is
// negative for a bottom-up DIB. A null row0 is an empty surface that swallows all drawing.
// `Byte` is const for pixels that may only be read.
template <typename Byte>
struct BasicSurface {
  Byte* row0 = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;

  Byte* Row(int y) const { return row0 + static_cast<std::ptrdiff_t>(y) * stride; }
  bool Empty() const { return row0 == nullptr || width <= 0 || height <= 0; }
};
using Surface = BasicSurface<BYTE>;
using SourceSurface = BasicSurface<const BYTE>;

// A DC over a window's pixels. `surface` may be empty (a window that is not shown or has no
// backing yet): everything drawn through the DC is dropped. `origin` is where the window's
// client (0, 0) lies on the surface; `clip` limits drawing, in surface coordinates. The surface
// stays valid while the DC holds `owner`; user32 makes one per GetDC/BeginPaint.
HDC CreateWindowDC(HWND window, const Surface& surface, POINT origin, RECT clip,
                   std::shared_ptr<void> owner);
// Ends a DC made by CreateWindowDC; false for any other handle.
bool ReleaseWindowDC(HDC dc);
// The window a DC was made for, or null.
HWND WindowOfDC(HDC dc);

// Where drawing through a DC lands: the selected bitmap of a memory DC, the window surface of
// a window DC, nothing for a display DC.
template <typename Byte>
struct BasicTarget {
  BasicSurface<Byte> surface;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
};
using DrawTarget = BasicTarget<BYTE>;
using SourceTarget = BasicTarget<const BYTE>;
// For code that writes through the DC: a selected bitmap that shares its pixels with others
// gets a copy of its own first. False for an unknown DC (ERROR_INVALID_HANDLE) or when that copy
// finds no memory (ERROR_NOT_ENOUGH_MEMORY).
bool GetDrawTarget(HDC dc, DrawTarget* target);
// For code that only reads through the DC (a block transfer's source): never copies. False for
// an unknown DC (ERROR_INVALID_HANDLE).
bool GetSourceTarget(HDC dc, SourceTarget* target);

// The drawing state of a DC, for the text renderer.
struct DcState {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
};
bool GetDcState(HDC dc, DcState* state);

// The logical description of a font handle (stock fonts included).
bool GetFontDescription(HFONT font, LOGFONTW* description);
// The colour of a solid brush; false for a null or hollow brush.
bool GetBrushColor(HBRUSH brush, COLORREF* color);

// A bitmap over width x height pixels (rows top-down, width * 4 bytes each) that it shares with
// other holders and never changes: the first drawing on it copies them into pixels of its own.
// Null on a bad size or a null `pixels`.
HBITMAP CreateSharedBitmap(int width, int height, std::shared_ptr<const BYTE> pixels);
// The pixels of a bitmap handle, to read; shared pixels stay shared.
bool GetBitmapSurface(HBITMAP bitmap, SourceSurface* surface);

// Number of live GDI objects (DCs, bitmaps, brushes, fonts; stock objects not counted), for
// tests that check nothing leaks.
std::size_t LiveObjectCount();

}  // namespace platform::gdi
