// The shared pixel arithmetic against exact integer division, over every byte input: dividing by
// 255, scaling, blending a straight value over another, premultiplied source-over held at 255,
// and scaling two channels packed in one word.
#include "gdi/pixel_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using std::uint32_t;

// n / 255 rounded to nearest, by plain division; 255 is odd, so no quotient lies halfway.
uint32_t Rounded(uint32_t n) {
  return (2 * n + 255) / 510;
}

struct Formula {
  const char* name;
  int inputs;  // how many of x, y, z the formula reads; the rest stay 0
  uint32_t (*shared)(uint32_t x, uint32_t y, uint32_t z);
  uint32_t (*exact)(uint32_t x, uint32_t y, uint32_t z);
};

const Formula kFormulas[] = {
    {"Div255 of every 16-bit value", 2,
     [](uint32_t x, uint32_t y, uint32_t) { return platform::pixel::Div255(x << 8 | y); },
     [](uint32_t x, uint32_t y, uint32_t) { return Rounded(x << 8 | y); }},
    {"Scale255(value, factor)", 2,
     [](uint32_t x, uint32_t y, uint32_t) { return platform::pixel::Scale255(x, y); },
     [](uint32_t x, uint32_t y, uint32_t) { return Rounded(x * y); }},
    {"Lerp255(destination, source, weight)", 3,
     [](uint32_t x, uint32_t y, uint32_t z) { return platform::pixel::Lerp255(x, y, z); },
     [](uint32_t x, uint32_t y, uint32_t z) { return Rounded(y * z + x * (255 - z)); }},
    {"OverClamped(destination, source, source alpha)", 3,
     [](uint32_t x, uint32_t y, uint32_t z) { return platform::pixel::OverClamped(x, y, z); },
     [](uint32_t x, uint32_t y, uint32_t z) {
       return std::min<uint32_t>(255, y + Rounded(x * (255 - z)));
     }},
    {"ScalePairs(low | high << 16, factor)", 3,
     [](uint32_t x, uint32_t y, uint32_t z) { return platform::pixel::ScalePairs(x | y << 16, z); },
     [](uint32_t x, uint32_t y, uint32_t z) { return Rounded(x * z) | Rounded(y * z) << 16; }},
};

TEST(PixelMathTest, EveryFormulaRoundsAsExactDivisionDoes) {
  for (const Formula& f : kFormulas) {
    long wrong = 0;
    uint32_t first[3] = {};
    const uint32_t zEnd = f.inputs == 3 ? 256 : 1;
    for (uint32_t x = 0; x < 256; ++x) {
      for (uint32_t y = 0; y < 256; ++y) {
        for (uint32_t z = 0; z < zEnd; ++z) {
          if (f.shared(x, y, z) == f.exact(x, y, z)) continue;
          if (wrong++ == 0) first[0] = x, first[1] = y, first[2] = z;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << f.name << ", first at " << first[0] << ", " << first[1] << ", "
                        << first[2];
  }
}

}  // namespace
