// ComposeStraightOver in the widest registers the processor has: sixteen-bit lanes of AVX-512
// (eight pixels a step) where it has AVX-512BW, else of SSE2 (four pixels), and the single-pixel
// arithmetic for the pixels left over and on other processors. Each lane holds one channel:
// the colour channels times the source alpha, the alpha channel times 255 (itself), plus the
// destination channel times 255 - alpha, each product divided by 255 rounded to nearest and
// the sum kept to its byte, as the single-pixel form does.
#include "gdiplus/compose_row.h"

#include <cstring>

#include "gdi/pixel_math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::gdiplus {
namespace {

#if defined(__x86_64__)
typedef std::uint8_t Bytes32 __attribute__((vector_size(32)));
typedef std::uint16_t Lanes32 __attribute__((vector_size(64)));

// Eight pixels a step; returns how many pixels it composed (a multiple of eight).
__attribute__((target("avx512f,avx512bw"))) std::size_t ComposeEights(std::uint8_t* d,
                                                                      const std::uint8_t* s,
                                                                      std::size_t count) {
  const Lanes32 alphaLanes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF,
                              0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
  std::size_t done = 0;
  for (; done + 8 <= count; done += 8, d += 32, s += 32) {
    Bytes32 sourceBytes;
    Bytes32 destinationBytes;
    std::memcpy(&sourceBytes, s, sizeof sourceBytes);
    std::memcpy(&destinationBytes, d, sizeof destinationBytes);
    const Lanes32 source = __builtin_convertvector(sourceBytes, Lanes32);
    const Lanes32 destination = __builtin_convertvector(destinationBytes, Lanes32);
    const Lanes32 alpha =
        __builtin_shufflevector(source, source, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15,
                                15, 19, 19, 19, 19, 23, 23, 23, 23, 27, 27, 27, 27, 31, 31, 31, 31);
    const Lanes32 factors = (alpha & ~alphaLanes) | (alphaLanes & 255);
    const Lanes32 t = source * factors + 128;
    const Lanes32 u = destination * (255 - alpha) + 128;
    const Lanes32 sum = (((t + (t >> 8)) >> 8) + ((u + (u >> 8)) >> 8)) & 255;
    const Bytes32 out = __builtin_convertvector(sum, Bytes32);
    std::memcpy(d, &out, sizeof out);
  }
  return done;
}

bool HasAvx512Bw() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}
#endif

#if defined(__SSE2__)
// Four pixels a step; returns how many pixels it composed (a multiple of four).
std::size_t ComposeFours(std::uint8_t* d, const std::uint8_t* s, std::size_t count) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rounding = _mm_set1_epi16(128);
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i all = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  auto scaled = [&](__m128i values, __m128i factors) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(values, factors), rounding);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  // Two pixels, widened to eight lanes.
  auto pair = [&](__m128i source, __m128i destination) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
    const __m128i factors =
        _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, all));
    const __m128i sum =
        _mm_add_epi16(scaled(source, factors), scaled(destination, _mm_sub_epi16(all, alpha)));
    return _mm_and_si128(sum, byteMask);
  };
  std::size_t done = 0;
  for (; done + 4 <= count; done += 4, d += 16, s += 16) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i low = pair(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(destination, zero));
    const __m128i high =
        pair(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(destination, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(low, high));
  }
  return done;
}
#endif

}  // namespace

void ComposeStraightOver(std::uint8_t* d, const std::uint8_t* s, std::size_t count) {
  std::size_t done = 0;
#if defined(__x86_64__)
  if (HasAvx512Bw()) done = ComposeEights(d, s, count);
#endif
#if defined(__SSE2__)
  done += ComposeFours(d + done * 4, s + done * 4, count - done);
#endif
  for (d += done * 4, s += done * 4; done < count; ++done, d += 4, s += 4) {
    const std::uint32_t straight = pixel::LoadPixel(s);
    const std::uint32_t alpha = straight >> 24;
    if (alpha == 255) {
      pixel::StorePixel(d, straight);
    } else if (alpha != 0) {
      pixel::StorePixel(d, pixel::SourceOver(pixel::Premultiplied(straight), pixel::LoadPixel(d)));
    }
  }
}

}  // namespace platform::gdiplus
