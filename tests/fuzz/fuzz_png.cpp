// Fuzzes PNG decoding: any bytes must give a failure or pixels that match the decoded size,
// never a crash or a read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdiplus/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  platform::gdiplus::DecodedPng out;
  const auto result = platform::gdiplus::DecodePng(bytes.data(), bytes.size(), &out);
  if (result == platform::gdiplus::PngResult::kOk) {
    const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
    if (out.width <= 0 || out.height <= 0 || out.pixels.size() != pixels * 4) std::abort();
  } else if (!out.pixels.empty()) {
    std::abort();
  }
  return 0;
}
