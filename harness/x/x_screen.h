// What the X screen shows: a rectangle of the root read with XGetImage (with a compositor, the
// composed picture), the harness's one reading of the screen's pixels, and a wait that reads it
// again until a condition on it holds or a deadline passes (composition lands a few milliseconds
// after a window's content is put).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "harness/x/x_connection.h"

namespace harness {

// 0xRRGGBB.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
  return (r << 16) | (g << 8) | b;
}

struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top

  // The colour at root coordinates inside the area.
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x - left)];
  }
};

// The rectangle of the root of `display`'s default screen, which must be TrueColor, as the
// screen shows it now; empty pixels when it could not be read. Every reading of the screen's
// pixels goes through here.
ScreenArea ReadScreen(::Display* display, int left, int top, int width, int height);

// The same on the connection's display.
ScreenArea ReadScreen(const XConnection& x, int left, int top, int width, int height);

// Reads the rectangle until `holds` answers true for it or the deadline passes; answers the
// last reading and in `held` whether the condition held.
ScreenArea WaitForScreen(const XConnection& x, int left, int top, int width, int height,
                         const std::function<bool(const ScreenArea&)>& holds,
                         std::chrono::steady_clock::time_point deadline, bool* held);

}  // namespace harness
