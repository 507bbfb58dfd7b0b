// Pixel arithmetic for every path that blends, so that each formula is written once: single
// channels through Div255 and the forms built on it, and 32-bit blue-green-red-alpha pixels two
// channels at once, one in each 16-bit half. Every product is divided by 255 rounded to nearest.
#pragma once

#include <cstdint>

namespace platform::pixel {

// The pixel at p as blue | green << 8 | red << 16 | alpha << 24.
inline std::uint32_t LoadPixel(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void StorePixel(std::uint8_t* p, std::uint32_t pixel) {
  p[0] = static_cast<std::uint8_t>(pixel);
  p[1] = static_cast<std::uint8_t>(pixel >> 8);
  p[2] = static_cast<std::uint8_t>(pixel >> 16);
  p[3] = static_cast<std::uint8_t>(pixel >> 24);
}

// t / 255 rounded to nearest, exact for every t below 2^16 (a sum of byte products that blending
// makes is at most 255 * 255). Adding t / 256 to t + 128 before dividing by 256 stands in for
// the division.
inline std::uint32_t Div255(std::uint32_t t) {
  t += 128;
  return (t + (t >> 8)) >> 8;
}

// value * factor / 255 rounded, both at most 255.
inline std::uint32_t Scale255(std::uint32_t value, std::uint32_t factor) {
  return Div255(value * factor);
}

// The straight value `source` over `destination` with weight `weight` (each at most 255):
// (source * weight + destination * (255 - weight)) / 255 rounded, which is destination moved
// towards source by weight / 255.
inline std::uint32_t Lerp255(std::uint32_t destination, std::uint32_t source,
                             std::uint32_t weight) {
  return Div255(source * weight + destination * (255 - weight));
}

// One channel of a premultiplied source with alpha `sourceAlpha` over `destination`: the source
// plus destination * (255 - sourceAlpha) / 255 rounded, held at 255 where a source whose colour
// exceeds its alpha would go beyond it.
inline std::uint32_t OverClamped(std::uint32_t destination, std::uint32_t source,
                                 std::uint32_t sourceAlpha) {
  const std::uint32_t sum = source + Scale255(destination, 255 - sourceAlpha);
  return sum < 255 ? sum : 255;
}

// Two channels, in bits 0-7 and 16-23 of `pairs`, each Scale255(channel, factor), worked as
// Div255 works in each half at once. A product plus its rounding stays below 2^16, so neither
// half carries into the other.
inline std::uint32_t ScalePairs(std::uint32_t pairs, std::uint32_t factor) {
  const std::uint32_t t = pairs * factor + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The colour channels of a straight pixel scaled by its alpha; transparent pixels become zero.
inline std::uint32_t Premultiplied(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 255) return pixel;
  if (alpha == 0) return 0;
  const std::uint32_t blueRed = ScalePairs(pixel & 0x00FF00FFu, alpha);
  const std::uint32_t green = ScalePairs((pixel >> 8) & 0xFFu, alpha);
  return blueRed | green << 8 | alpha << 24;
}

// A premultiplied source over `destination`: destination * (255 - source alpha) / 255 plus the
// source, each channel kept to its byte (a destination whose colour exceeds its alpha wraps as
// byte arithmetic does, never spilling into the next channel).
inline std::uint32_t SourceOver(std::uint32_t source, std::uint32_t destination) {
  const std::uint32_t inverse = 255 - (source >> 24);
  const std::uint32_t blueRed =
      ((source & 0x00FF00FFu) + ScalePairs(destination & 0x00FF00FFu, inverse)) & 0x00FF00FFu;
  const std::uint32_t greenAlpha =
      (((source >> 8) & 0x00FF00FFu) + ScalePairs((destination >> 8) & 0x00FF00FFu, inverse)) &
      0x00FF00FFu;
  return blueRed | greenAlpha << 8;
}

}  // namespace platform::pixel
