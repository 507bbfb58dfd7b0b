// Decoding packed device-independent bitmaps. Every header field is checked against the data
// before any pixel is read: header size, dimensions and height sign, planes, bit count,
// compression, colour-table size, bit masks and the rows (stride x height) must all lie within
// the bytes given. Anything else is refused; nothing outside the data is ever read.

#include "gdi/dib_decode.h"

#include "kernel/pixel_memory.h"

namespace platform::gdi {
namespace {

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV2HeaderSize = 52;  // with RGB masks
constexpr std::uint32_t kV3HeaderSize = 56;  // with RGBA masks
constexpr std::uint32_t kV4HeaderSize = 108;
constexpr std::uint32_t kV5HeaderSize = 124;
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitfields = 3;

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Header {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // signed: negative means rows top-down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kCompressionRgb;
  std::uint32_t sizeImage = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  bool core = false;
};

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

bool MakeChannel(std::uint32_t mask, Channel* channel) {
  if (mask == 0) return false;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u) != 0) ++bits;
  // The set bits must be one run.
  if (shift + bits < 32 && (mask >> (shift + bits)) != 0) return false;
  *channel = {mask, shift, bits};
  return true;
}

std::uint8_t Extract(std::uint32_t pixel, const Channel& c) {
  const std::uint32_t v = (pixel & c.mask) >> c.shift;
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  const std::uint32_t max = (1u << c.bits) - 1;
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

bool ReadHeader(const std::uint8_t* data, std::size_t size, Header* h) {
  if (data == nullptr || size < 4) return false;
  h->headerSize = U32(data);
  if (h->headerSize == kCoreHeaderSize) {
    if (size < kCoreHeaderSize) return false;
    h->core = true;
    h->width = U16(data + 4);
    h->height = U16(data + 6);
    h->planes = U16(data + 8);
    h->bitCount = U16(data + 10);
    return true;
  }
  if (h->headerSize != kInfoHeaderSize && h->headerSize != kV2HeaderSize &&
      h->headerSize != kV3HeaderSize && h->headerSize != kV4HeaderSize &&
      h->headerSize != kV5HeaderSize) {
    return false;
  }
  if (size < h->headerSize) return false;
  h->width = static_cast<std::int32_t>(U32(data + 4));
  h->height = static_cast<std::int32_t>(U32(data + 8));
  h->planes = U16(data + 12);
  h->bitCount = U16(data + 14);
  h->compression = U32(data + 16);
  h->sizeImage = U32(data + 20);
  h->colorsUsed = U32(data + 32);
  if (h->headerSize > kInfoHeaderSize) {
    // The masks are part of the larger headers.
    for (int i = 0; i < 3; ++i) h->masks[i] = U32(data + 40 + 4 * i);
  }
  return true;
}

}  // namespace

bool DecodePackedDib(const std::uint8_t* data, std::size_t size, DibKind kind, DecodedDib* out) {
  *out = DecodedDib{};
  Header h;
  if (!ReadHeader(data, size, &h)) return false;

  if (h.planes != 1) return false;
  if (h.width <= 0 || h.width > kMaxDibDimension) return false;
  if (h.height == 0 || h.height < -kMaxDibDimension || h.height > kMaxDibDimension) return false;
  const bool topDown = h.height < 0;
  std::int64_t rows = topDown ? -h.height : h.height;
  if (kind == DibKind::kIcon) {
    // An icon's header counts the colour rows and the mask rows; it is never top-down.
    if (topDown || rows % 2 != 0) return false;
    rows /= 2;
  }

  const std::uint16_t bpp = h.bitCount;
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.core && bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  if (h.compression == kCompressionBitfields) {
    if (bpp != 16 && bpp != 32) return false;
  } else if (h.compression != kCompressionRgb) {
    return false;  // run-length and embedded JPEG/PNG bitmaps are not accepted
  }

  // Colour table.
  std::uint64_t paletteEntries = 0;
  if (paletted) {
    const std::uint64_t full = 1ull << bpp;
    if (h.colorsUsed > full) return false;
    paletteEntries = h.colorsUsed != 0 ? h.colorsUsed : full;
  } else {
    // Optional table that only optimises display on palette devices; skipped.
    if (h.colorsUsed > 256) return false;
    paletteEntries = h.colorsUsed;
  }
  const std::uint64_t entrySize = h.core ? 3 : 4;
  std::uint64_t offset = h.headerSize;
  if (h.compression == kCompressionBitfields && h.headerSize == kInfoHeaderSize) {
    if (offset + 12 > size) return false;
    for (int i = 0; i < 3; ++i) h.masks[i] = U32(data + offset + 4 * i);
    offset += 12;
  }
  const std::uint64_t paletteOffset = offset;
  offset += paletteEntries * entrySize;
  if (offset > size) return false;

  // Pixel rows.
  const std::uint64_t width = static_cast<std::uint64_t>(h.width);
  const std::uint64_t stride = ((width * bpp + 31) / 32) * 4;
  const std::uint64_t colourBytes = stride * static_cast<std::uint64_t>(rows);
  const std::uint64_t maskStride = ((width + 31) / 32) * 4;
  const std::uint64_t maskBytes =
      kind == DibKind::kIcon ? maskStride * static_cast<std::uint64_t>(rows) : 0;
  const std::uint64_t available = size - offset;
  if (colourBytes + maskBytes > available) return false;
  if (!h.core && h.sizeImage != 0) {
    // A stated image size must cover the rows and lie within the data.
    if (h.sizeImage > available) return false;
    if (kind == DibKind::kBitmap && h.sizeImage < colourBytes) return false;
  }

  Channel channels[3];
  if (h.compression == kCompressionBitfields) {
    for (int i = 0; i < 3; ++i) {
      if (!MakeChannel(h.masks[i], &channels[i])) return false;
    }
  } else if (bpp == 16) {
    MakeChannel(0x7C00, &channels[0]);
    MakeChannel(0x03E0, &channels[1]);
    MakeChannel(0x001F, &channels[2]);
  }

  const std::uint8_t* palette = data + paletteOffset;
  const std::uint8_t* bits = data + offset;
  const int w = static_cast<int>(h.width);
  const int hgt = static_cast<int>(rows);
  out->width = w;
  out->height = hgt;
  const std::size_t bytes = static_cast<std::size_t>(w) * hgt * 4;
  out->pixels.reserve(bytes);
  CommitPages(out->pixels.data(), bytes);
  out->pixels.assign(bytes, 0);
  for (int y = 0; y < hgt; ++y) {
    // Stored row for image row y (top-down output).
    const int stored = topDown ? y : hgt - 1 - y;
    const std::uint8_t* src = bits + static_cast<std::uint64_t>(stored) * stride;
    std::uint8_t* dst = out->pixels.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      std::uint8_t b = 0, g = 0, r = 0, a = 255;
      if (paletted) {
        const unsigned bitPos = static_cast<unsigned>(x) * bpp;
        const unsigned shift = 8 - bpp - (bitPos % 8);
        const unsigned index = (src[bitPos / 8] >> shift) & ((1u << bpp) - 1);
        // An index beyond the table shows black, as on the platform.
        if (index < paletteEntries) {
          const std::uint8_t* e = palette + index * entrySize;
          b = e[0];
          g = e[1];
          r = e[2];
        }
      } else if (bpp == 24) {
        b = src[x * 3];
        g = src[x * 3 + 1];
        r = src[x * 3 + 2];
      } else if (bpp == 32 && h.compression == kCompressionRgb) {
        b = src[x * 4];
        g = src[x * 4 + 1];
        r = src[x * 4 + 2];
        a = src[x * 4 + 3];
      } else {
        const std::uint32_t pixel = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
        r = Extract(pixel, channels[0]);
        g = Extract(pixel, channels[1]);
        b = Extract(pixel, channels[2]);
      }
      dst[x * 4] = b;
      dst[x * 4 + 1] = g;
      dst[x * 4 + 2] = r;
      dst[x * 4 + 3] = a;
    }
  }
  if (kind == DibKind::kIcon) {
    const std::uint8_t* maskBits = bits + colourBytes;
    out->mask.assign(static_cast<std::size_t>(w) * hgt, 0);
    for (int y = 0; y < hgt; ++y) {
      const std::uint8_t* src = maskBits + static_cast<std::uint64_t>(hgt - 1 - y) * maskStride;
      for (int x = 0; x < w; ++x) {
        out->mask[static_cast<std::size_t>(y) * w + x] = (src[x / 8] >> (7 - x % 8)) & 1;
      }
    }
  }
  return true;
}

}  // namespace platform::gdi
