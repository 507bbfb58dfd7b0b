// Reading the root's pixels with XGetImage on a TrueColor screen.
#include "harness/x/x_screen.h"

#include <X11/Xutil.h>

namespace harness {
namespace {

// The 8-bit value of a channel from its mask in a pixel.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // A mask of zero has no set bit, so the shift loop below would never end on it.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  // Scales to 0..255, rounding to nearest by adding half of max: for a 5-bit mask max is 31, so 16
  // gives (4080 + 15) / 31 = 132 and 31 gives 255.
  return static_cast<std::uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

ScreenArea ReadScreen(::Display* display, int left, int top, int width, int height) {
  ScreenArea area{left, top, width, height, {}};
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // The area keeps the rectangle asked for but has no pixels, so At must not be called on it.
  if (image == nullptr) return area;
  area.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Row by row from the top, the order At relies on for its index.
  for (int y = 0; y < height; ++y) {
    for (int col = 0; col < width; ++col) {
      const unsigned long pixel = XGetPixel(image, col, y);
      area.pixels.push_back(Rgb(Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                Channel(pixel, image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return area;
}

ScreenArea ReadScreen(const XConnection& x, int left, int top, int width, int height) {
  return ReadScreen(x.Get(), left, top, width, height);
}

ScreenArea WaitForScreen(const XConnection& x, int left, int top, int width, int height,
                         const std::function<bool(const ScreenArea&)>& holds,
                         std::chrono::steady_clock::time_point deadline, bool* held) {
  // Reads at least once, even when the deadline has already passed. A failed reading counts as not
  // holding, and `holds` is not called for it.
  for (;;) {
    ScreenArea area = ReadScreen(x, left, top, width, height);
    *held = !area.pixels.empty() && holds(area);
    if (*held || std::chrono::steady_clock::now() >= deadline) return area;
  }
}

}  // namespace harness
