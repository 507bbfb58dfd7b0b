// MulDiv: number * numerator / denominator in 64 bits, rounded to the nearest integer (halves
// away from zero), -1 when the denominator is 0 or the result does not fit 32 bits.
#include <cstdint>
#include <limits>

#include "platform/gdi.h"

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t d = denominator;
  std::int64_t p = product;
  if (d < 0) {
    d = -d;
    p = -p;
  }
  const std::int64_t half = d / 2;
  const std::int64_t q = p >= 0 ? (p + half) / d : -((-p + half) / d);
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}
