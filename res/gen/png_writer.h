// Writes an RGBA image as a PNG (8 bits per channel, colour type 6, not interlaced) that
// carries a chromaticity chunk (cHRM) and an embedded colour profile (iCCP).
#pragma once

#include <cstdint>
#include <vector>

#include "images.h"

namespace resgen {

// Empty on a libpng failure.
std::vector<std::uint8_t> WritePng(const RgbaImage& image);

// A small display-class RGB colour profile: sRGB primaries and white point, gamma 2.2 curves.
std::vector<std::uint8_t> DisplayColourProfile();

}  // namespace resgen
