// Decoding a packed device-independent bitmap (BITMAPINFOHEADER or BITMAPCOREHEADER, colour
// table, pixel rows), as stored in RT_BITMAP and RT_ICON resources, into 32-bit pixels. Every
// header field is checked against the data before a byte of pixels is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gdi {

struct DecodedDib {
  int width = 0;
  int height = 0;
  // Blue-green-red-alpha, rows top-down. Alpha is 255 for formats without alpha, the stored
  // byte for 32-bit pixels.
  std::vector<std::uint8_t> pixels;
  // For an icon image: the 1-bit transparency mask, one byte per pixel (1 = transparent).
  std::vector<std::uint8_t> mask;
};

enum class DibKind {
  kBitmap,  // RT_BITMAP: the header's height is the image height.
  kIcon,    // RT_ICON: the header's height counts the colour rows and the mask rows.
};

// Largest width or height accepted; bigger headers are refused rather than allocated.
constexpr int kMaxDibDimension = 16384;

// False, leaving `out` empty, when the header is damaged or disagrees with the data.
bool DecodePackedDib(const std::uint8_t* data, std::size_t size, DibKind kind, DecodedDib* out);

}  // namespace platform::gdi
