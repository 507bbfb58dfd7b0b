// Decoding a PNG held in memory into 32-bit pixels, without colour management: the gamma,
// chromaticity, sRGB and colour-profile chunks are not applied; stored values are kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gdiplus/pixel_buffer.h"

namespace platform::gdiplus {

struct DecodedPng {
  int width = 0;
  int height = 0;
  // Blue-green-red-alpha with straight alpha, rows top-down. The decoder writes the rows here
  // directly; the image that takes them over keeps this same buffer.
  PixelBuffer pixels;
};

enum class PngResult { kOk, kNotPng, kDamaged, kTooLarge };

// Width and height limit of a decoded image, and its byte limit.
constexpr int kMaxPngDimension = 16384;
constexpr std::size_t kMaxPngBytes = 256u << 20;

// Any failure leaves `out` empty. A damaged or truncated file is kDamaged, never a crash or a
// read outside the data.
PngResult DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng* out);

}  // namespace platform::gdiplus
