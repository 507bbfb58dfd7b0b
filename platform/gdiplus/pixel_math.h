// Arithmetic on 32-bit blue-green-red-alpha pixels shared by image locks and drawing: the
// premultiplied form of a straight pixel, source-over of a premultiplied one, and composing a
// row of straight pixels over premultiplied ones. A single pixel is one 32-bit word with two
// channels worked at once, one in each 16-bit half; rows go four pixels at a time in SSE2
// registers where the processor has them. Every product is divided by 255 rounded to nearest.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdiplus {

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

// Two channels, in bits 0-7 and 16-23 of `pairs`, each times `factor` (at most 255) / 255. A
// product plus its rounding stays below 2^16, so neither half carries into the other.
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

#if defined(__SSE2__)
// Four pixels of ComposeStraightOver at once, in 16-bit lanes, with the same arithmetic: each
// colour channel of the source times its alpha, the alpha channel times 255 (itself), plus each
// destination channel times 255 - alpha, every product divided by 255 rounded to nearest and
// the sum kept to its byte.
inline __m128i ComposeFourOver(__m128i source, __m128i destination) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rounding = _mm_set1_epi16(128);
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i all = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  auto scaled = [&](__m128i values, __m128i factors) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(values, factors), rounding);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  auto half = [&](__m128i s, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i factors =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, all));
    const __m128i sum = _mm_add_epi16(scaled(s, factors), scaled(d, _mm_sub_epi16(all, alpha)));
    return _mm_and_si128(sum, byteMask);
  };
  const __m128i low = half(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(destination, zero));
  const __m128i high = half(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(destination, zero));
  return _mm_packus_epi16(low, high);
}
#endif

// Source-over of `count` straight pixels onto premultiplied ones, premultiplying on the way:
// opaque pixels are copied, transparent ones leave the destination as it was.
inline void ComposeStraightOver(std::uint8_t* d, const std::uint8_t* s, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4, d += 16, s += 16) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), ComposeFourOver(source, destination));
  }
#endif
  for (; i < count; ++i, d += 4, s += 4) {
    const std::uint32_t pixel = LoadPixel(s);
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255) {
      StorePixel(d, pixel);
    } else if (alpha != 0) {
      StorePixel(d, SourceOver(Premultiplied(pixel), LoadPixel(d)));
    }
  }
}

}  // namespace platform::gdiplus
