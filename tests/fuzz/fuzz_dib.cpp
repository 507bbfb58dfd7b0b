// Fuzzes packed-DIB decoding as a bitmap and as an icon image: any bytes must give either a
// refusal or pixels that match the decoded size, never a read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi/dib_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so any read past it is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  for (auto kind : {platform::gdi::DibKind::kBitmap, platform::gdi::DibKind::kIcon}) {
    platform::gdi::DecodedDib out;
    if (platform::gdi::DecodePackedDib(bytes.data(), bytes.size(), kind, &out)) {
      const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
      if (out.width <= 0 || out.height <= 0 || out.pixels.size() != pixels * 4) std::abort();
      if (kind == platform::gdi::DibKind::kIcon && out.mask.size() != pixels) std::abort();
    } else if (!out.pixels.empty()) {
      std::abort();
    }
  }
  return 0;
}
