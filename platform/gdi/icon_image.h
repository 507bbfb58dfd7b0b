// The platform's private view of an icon loaded by LoadIconW: its size and its pixels, so the
// window system can draw it (DrawIcon) or show it as a window's icon.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct IconPixels {
  int width = 0;
  int height = 0;
  // Blue-green-red-alpha, rows top-down, straight (not premultiplied) alpha; alpha comes from
  // the image's own alpha channel or, for images without one, from its transparency mask.
  std::vector<std::uint8_t> bgra;
};

// False for a handle that is not a loaded icon.
bool GetIconPixels(HICON icon, IconPixels* pixels);

}  // namespace platform
