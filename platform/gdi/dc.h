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
struct Surface {
  BYTE* row0 = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;

  BYTE* Row(int y) const { return row0 + static_cast<std::ptrdiff_t>(y) * stride; }
  bool Empty() const { return row0 == nullptr || width <= 0 || height <= 0; }
};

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
struct DrawTarget {
  Surface surface;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
};
bool GetDrawTarget(HDC dc, DrawTarget* target);

// The drawing state of a DC, for the text renderer.
struct DcState {
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
};
bool GetDcState(HDC dc, DcState* state);

// The logical description of a font handle (stock fonts included).
bool GetFontDescription(HFONT font, LOGFONTW* description);
// The colour of a solid brush; false for a null or hollow brush.
bool GetBrushColor(HBRUSH brush, COLORREF* color);

// A new bitmap of width x height, all pixels zero, rows top-down; null on a bad size or when
// memory runs out.
HBITMAP CreateBitmapSurface(int width, int height);
// The pixels of a bitmap handle.
bool GetBitmapSurface(HBITMAP bitmap, Surface* surface);

// Number of live GDI objects (DCs, bitmaps, brushes, fonts; stock objects not counted), for
// tests that check nothing leaks.
std::size_t LiveObjectCount();

}  // namespace platform::gdi
