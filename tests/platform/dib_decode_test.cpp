// Packed-DIB decoding and the loaders over it (LoadBitmapW, LoadIconW): the pixel formats the
// loader takes, a table of damaged headers, each refused without reading past the data, and
// loaded bitmaps that share one resource's pixels until one of them is drawn on.
#include "gdi/dib_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gdi/dc.h"
#include "gdi/icon_image.h"
#include "platform/win32.h"

namespace {

using platform::gdi::DecodedDib;
using platform::gdi::DecodePackedDib;
using platform::gdi::DibKind;

// A packed DIB: info header, colour table, rows.
struct DibBuilder {
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t headerSize = 40;
  std::vector<std::uint8_t> extra;  // masks and colour table
  std::vector<std::uint8_t> bits;

  // Writes the fields as they stand, consistent or not, so a test can damage one and keep the
  // rest. Integers go out low byte first by shifting, whatever the host's byte order. The ten
  // fields after headerSize are written even if headerSize is below 40; a larger one is filled up
  // with zeros, so 41 adds one byte before the colour table.
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint32_t v) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    u32(headerSize);
    u32(static_cast<std::uint32_t>(width));
    // The cast keeps the bit pattern of a negative height: -2 becomes 0xFFFFFFFE, which a decoder
    // reads back as a top-down image of two rows.
    u32(static_cast<std::uint32_t>(height));
    u16(planes);
    u16(bitCount);
    u32(compression);
    u32(sizeImage);
    u32(2834);
    u32(2834);
    u32(colorsUsed);
    u32(0);
    while (b.size() < headerSize) b.push_back(0);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
  }
};

// 2 x 2, 24 bits, bottom-up: bottom row blue, green; top row red, white. Rows padded to 8.
DibBuilder TwoByTwo() {
  DibBuilder d;
  d.bits = {255, 0, 0,   0,   255, 0,   0, 0,   // bottom row
            0,   0, 255, 255, 255, 255, 0, 0};  // top row
  return d;
}

std::uint32_t Pixel(const DecodedDib& d, int x, int y) {
  // Decoded rows run top-down with four bytes a pixel and no padding, so in a 2-pixel-wide image
  // pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12. The coordinates are not checked.
  const std::uint8_t* p = d.pixels.data() + (static_cast<std::size_t>(y) * d.width + x) * 4;
  // The alpha byte is widened to unsigned before the shift, because 0xFF << 24 does not fit a
  // signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

TEST(DibDecode, ReadsTheFormatsTheLoaderTakes) {
  DecodedDib out;
  // 24 bits, bottom-up.
  ASSERT_TRUE(DecodePackedDib(TwoByTwo().Bytes().data(), TwoByTwo().Bytes().size(),
                              DibKind::kBitmap, &out));
  // The top row is stored last in the file, so getting red here also proves that the rows were
  // flipped. The source has no alpha, and the decoder supplies 0xFF.
  EXPECT_EQ(Pixel(out, 0, 0), 0xFFFF0000u);  // red, as BGRA little-endian 0xAARRGGBB
  EXPECT_EQ(Pixel(out, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(out, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(Pixel(out, 1, 1), 0xFF00FF00u);

  // The same rows top-down (negative height).
  DibBuilder topDown = TwoByTwo();
  // With the same bytes read top-down, the blue pixel stored first moves from the bottom left to
  // the top left.
  topDown.height = -2;
  auto bytes = topDown.Bytes();
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out));
  EXPECT_EQ(Pixel(out, 0, 0), 0xFF0000FFu);

  // 1 bit with a two-entry table: 0 black, 1 cyan; one row 10.
  DibBuilder mono;
  mono.height = 1;
  mono.bitCount = 1;
  // Table entries are blue, green, red and an unused byte, so 229, 210, 0 becomes 0xFF00D2E5.
  mono.extra = {0, 0, 0, 0, 229, 210, 0, 0};
  // The highest bit is the leftmost pixel: 0x80 gives index 1, then index 0. The two bits still
  // take a full 4-byte row.
  mono.bits = {0x80, 0, 0, 0};
  bytes = mono.Bytes();
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out));
  EXPECT_EQ(Pixel(out, 0, 0), 0xFF00D2E5u);
  EXPECT_EQ(Pixel(out, 1, 0), 0xFF000000u);

  // 8 bits with a short table: an index past the table shows black.
  DibBuilder indexed;
  indexed.height = 1;
  indexed.bitCount = 8;
  // The table holds one entry instead of the 256 that 8 bits could address. Index 0 finds it,
  // index 200 does not.
  indexed.colorsUsed = 1;
  indexed.extra = {10, 20, 30, 0};
  indexed.bits = {0, 200, 0, 0};
  bytes = indexed.Bytes();
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out));
  EXPECT_EQ(Pixel(out, 0, 0), 0xFF1E140Au);
  EXPECT_EQ(Pixel(out, 1, 0), 0xFF000000u);

  // 32 bits with bit fields (masks after the header), and 16 bits 5-5-5.
  DibBuilder fields;
  fields.width = 1;
  fields.height = 1;
  fields.bitCount = 32;
  fields.compression = BI_BITFIELDS;
  // Three little-endian masks: red 0x00FF0000, green 0x0000FF00, blue 0x000000FF.
  fields.extra = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  // The pixel is 0x44332211. No mask covers the top byte, so 0x44 is dropped and the alpha comes
  // out as 0xFF.
  fields.bits = {0x11, 0x22, 0x33, 0x44};
  bytes = fields.Bytes();
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out));
  EXPECT_EQ(Pixel(out, 0, 0), 0xFF332211u);
  DibBuilder five;
  five.width = 1;
  five.height = 1;
  five.bitCount = 16;
  // The bytes form 0x7C1F. Each 5-bit channel is widened to the full range, so 31 becomes 255 and
  // not 248.
  five.bits = {0x1F, 0x7C, 0, 0};  // red 31, green 0, blue 31
  bytes = five.Bytes();
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out));
  EXPECT_EQ(Pixel(out, 0, 0), 0xFFFF00FFu);
}

TEST(DibDecode, RefusesEveryDamagedHeader) {
  struct Case {
    const char* what;
    void (*damage)(DibBuilder&);
  };
  // Each row changes a valid 2 x 2 bitmap whose two padded rows take 16 bytes. Some values aim at
  // the arithmetic: INT32_MIN has no positive counterpart in 32 bits, 0x7FFFFFFF pixels of 24 bits
  // overflow a 32-bit row size, and 0x40000000 table entries of 4 bytes wrap to 0. Others just
  // miss: a width of 3 needs rows of 12 bytes, 24 in all, and an image size of 8 covers one row of
  // two.
  const Case cases[] = {
      {"unknown header size", [](DibBuilder& d) { d.headerSize = 41; }},
      {"zero width", [](DibBuilder& d) { d.width = 0; }},
      {"negative width", [](DibBuilder& d) { d.width = -2; }},
      {"zero height", [](DibBuilder& d) { d.height = 0; }},
      {"most negative height", [](DibBuilder& d) { d.height = INT32_MIN; }},
      {"huge width", [](DibBuilder& d) { d.width = 0x7FFFFFFF; }},
      {"huge height, rows missing", [](DibBuilder& d) { d.height = 5000; }},
      {"two planes", [](DibBuilder& d) { d.planes = 2; }},
      {"bit count 7", [](DibBuilder& d) { d.bitCount = 7; }},
      {"bit count 64", [](DibBuilder& d) { d.bitCount = 64; }},
      {"run-length compression", [](DibBuilder& d) { d.compression = 1; }},
      {"bit fields at 24 bits", [](DibBuilder& d) { d.compression = BI_BITFIELDS; }},
      {"unknown compression", [](DibBuilder& d) { d.compression = 99; }},
      {"image size beyond the data", [](DibBuilder& d) { d.sizeImage = 1000; }},
      {"image size below the rows", [](DibBuilder& d) { d.sizeImage = 8; }},
      {"table larger than the bit count allows",
       [](DibBuilder& d) {
         // One bit can address two entries, so a table of three is refused.
         d.bitCount = 1;
         d.colorsUsed = 3;
       }},
      {"table past the data",
       [](DibBuilder& d) {
         // Zero means the full table for the bit count, far more than the 16 bytes that follow the
         // header here.
         d.bitCount = 8;
         d.colorsUsed = 0;  // 256 entries, 1024 bytes
       }},
      {"optional table too large", [](DibBuilder& d) { d.colorsUsed = 0x40000000; }},
      {"one row byte missing", [](DibBuilder& d) { d.bits.pop_back(); }},
      {"wider than the rows", [](DibBuilder& d) { d.width = 3; }},
  };
  for (const Case& c : cases) {
    DibBuilder d = TwoByTwo();
    c.damage(d);
    const std::vector<std::uint8_t> bytes = d.Bytes();
    // A fresh result for each case, so the check for empty pixels shows that the refused call left
    // nothing behind.
    DecodedDib out;
    EXPECT_FALSE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kBitmap, &out)) << c.what;
    EXPECT_TRUE(out.pixels.empty()) << c.what;
  }
}

TEST(DibDecode, EveryTruncationIsRefused) {
  // Each prefix of a valid bitmap, in its own allocation so a read past it is caught.
  const std::vector<std::uint8_t> whole = TwoByTwo().Bytes();
  // Covers lengths 0 to 55 of a 56-byte bitmap: the cuts fall inside the 40-byte header, right
  // after it and within the rows. Length 0 passes an empty vector, whose data() may be null.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<long>(n));
    DecodedDib out;
    EXPECT_FALSE(DecodePackedDib(prefix.data(), prefix.size(), DibKind::kBitmap, &out)) << n;
  }
}

TEST(DibDecode, IconsCountMaskRowsAndRefuseAMissingMask) {
  // 1 x 1, 32 bits: header height 2, one colour row, one mask row of 4 bytes.
  DibBuilder icon;
  icon.width = 1;
  icon.height = 2;
  icon.bitCount = 32;
  // One BGRA pixel, then the mask row, whose highest bit belongs to the leftmost pixel and decodes
  // to a mask entry of 1.
  icon.bits = {1, 2, 3, 128, 0x80, 0, 0, 0};
  auto bytes = icon.Bytes();
  DecodedDib out;
  ASSERT_TRUE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kIcon, &out));
  EXPECT_EQ(out.height, 1);
  // The stored alpha of 128 is kept here, not replaced by 0xFF.
  EXPECT_EQ(Pixel(out, 0, 0), 0x80030201u);
  EXPECT_EQ(out.mask, std::vector<std::uint8_t>{1});
  // Leaves the colour pixel and cuts off the mask row, while the header still announces both.
  icon.bits.resize(4);
  bytes = icon.Bytes();
  EXPECT_FALSE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kIcon, &out));
  icon.height = 3;  // odd: not colour plus mask
  bytes = icon.Bytes();
  EXPECT_FALSE(DecodePackedDib(bytes.data(), bytes.size(), DibKind::kIcon, &out));
}

class ImageLoaderTest : public ::testing::Test {
 protected:
  // Runs after the body even if an ASSERT ended it early, so the next test can register its own
  // resources under the same handle.
  void TearDown() override { platform::UnregisterModuleResources(module_); }
  void Register(const std::vector<platform::ResourceEntry>& entries) {
    platform::RegisterModuleResources(module_, entries.data(), entries.size());
  }
  // A plain number used as a handle; it links the registered entries with the loads and no module
  // is mapped there. The inner cast brings it to pointer width first.
  HINSTANCE module_ = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7C000000));
};

TEST_F(ImageLoaderTest, LoadBitmapGivesTheDecodedPixelsOrNothing) {
  const std::vector<std::uint8_t> good = TwoByTwo().Bytes();
  DibBuilder bad = TwoByTwo();
  bad.bitCount = 9;
  const std::vector<std::uint8_t> damaged = bad.Bytes();
  // Id 1 is valid, id 2 is present but damaged, and id 3 is left out, so that the last two loads
  // have to report different errors.
  Register({{kResourceTypeBitmap, nullptr, 1, 0x0409, good.data(), static_cast<DWORD>(good.size())},
            {kResourceTypeBitmap, nullptr, 2, 0x0409, damaged.data(),
             static_cast<DWORD>(damaged.size())}});

  HBITMAP bitmap = LoadBitmapW(module_, MAKEINTRESOURCEW(1));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, nullptr);  // device-dependent: no bits pointer
  platform::gdi::SourceSurface s;
  ASSERT_TRUE(platform::gdi::GetBitmapSurface(bitmap, &s));
  // Row 0 is the top row and pixels are in BGRA order, so byte 2 is the red of the first pixel and
  // byte 0 its blue.
  EXPECT_EQ(s.Row(0)[2], 255);  // top-left red
  EXPECT_EQ(s.Row(1)[0], 255);  // bottom-left blue
  EXPECT_TRUE(DeleteObject(bitmap));

  SetLastError(0);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(2)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(3)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

// The pixels of a bitmap, rows top-down.
std::vector<BYTE> PixelsOf(HBITMAP bitmap) {
  platform::gdi::SourceSurface s;
  // A bitmap without a surface gives an empty vector. Two such results would compare equal, so
  // callers should check the size once before relying on a comparison.
  if (!platform::gdi::GetBitmapSurface(bitmap, &s)) return {};
  std::vector<BYTE> out;
  // Takes width * 4 bytes from each row through Row(y), so any gap between rows stays out of the
  // comparison.
  for (int y = 0; y < s.height; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.width * 4);
  return out;
}

// Whether two bitmaps read the same pixel memory.
bool SharePixels(HBITMAP a, HBITMAP b) {
  // Compares the address of the first row, not the contents: two bitmaps with equal pixels in
  // separate memory do not count as shared. The result is also false if either surface cannot be
  // had.
  platform::gdi::SourceSurface sa, sb;
  return platform::gdi::GetBitmapSurface(a, &sa) && platform::gdi::GetBitmapSurface(b, &sb) &&
         sa.row0 == sb.row0;
}

TEST_F(ImageLoaderTest, LoadedBitmapsShareTheirPixelsUntilOneIsDrawnOn) {
  DibBuilder image;  // 8 x 8, 24 bits (rows of 24 bytes need no padding), no two rows alike
  image.width = 8;
  image.height = 8;
  // The values run from 0 to 191, so no byte repeats and moving rows within the image is sure to
  // change it.
  for (int i = 0; i < 8 * 8 * 3; ++i) image.bits.push_back(static_cast<std::uint8_t>(i));
  const std::vector<std::uint8_t> bytes = image.Bytes();
  Register(
      {{kResourceTypeBitmap, nullptr, 1, 0x0409, bytes.data(), static_cast<DWORD>(bytes.size())}});
  auto load = [&] { return LoadBitmapW(module_, MAKEINTRESOURCEW(1)); };

  // Each write lands on the DC holding the first bitmap; `black` is a DC over black pixels.
  struct Case {
    const char* what;
    std::function<void(HDC dc, HDC black)> write;
  };
  // One entry for each way of drawing. The copy within the bitmap reads and writes the same
  // pixels, moving rows 0 to 6 down by one, so its source must survive the switch to private
  // pixels.
  const Case cases[] = {
      {"FillRect",
       [](HDC dc, HDC) {
         // The right and bottom edges are exclusive, so this fills 2 x 2 pixels and leaves the
         // rest of the image as it was.
         const RECT r{1, 1, 3, 3};
         HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
         FillRect(dc, &r, red);
         DeleteObject(red);
       }},
      {"BitBlt into it", [](HDC dc, HDC black) { BitBlt(dc, 2, 2, 3, 3, black, 0, 0, SRCCOPY); }},
      {"BitBlt within it", [](HDC dc, HDC) { BitBlt(dc, 0, 1, 8, 7, dc, 0, 0, SRCCOPY); }},
      {"TextOutW",
       [](HDC dc, HDC) {
         // A new DC draws text on an opaque background, so the blue cell behind the letter changes
         // pixels as well as the letter itself.
         SetBkColor(dc, RGB(0, 0, 255));
         TextOutW(dc, 0, 0, u"W", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken before this case creates anything; the same count at the end shows that no bitmap, DC
    // or brush was left over, shared pixels or not.
    const std::size_t liveBefore = platform::gdi::LiveObjectCount();
    HBITMAP first = load(), second = load();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(SharePixels(first, second));
    // Read from the second bitmap, which is never drawn on, and used as the reference for all
    // later comparisons.
    const std::vector<BYTE> original = PixelsOf(second);
    ASSERT_EQ(original.size(), 8u * 8 * 4);

    HDC dc = CreateCompatibleDC(nullptr);
    HDC black = CreateCompatibleDC(nullptr);
    HBITMAP blackPixels = CreateCompatibleBitmap(black, 8, 8);
    // The default bitmaps are kept so they can be put back later: a bitmap should not be deleted
    // while it is selected into a DC.
    HGDIOBJ dcDefault = SelectObject(dc, first);
    HGDIOBJ blackDefault = SelectObject(black, blackPixels);

    // Reading through the DC copies nothing: a block transfer from it, measuring text on it.
    BitBlt(black, 0, 0, 8, 8, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(PixelsOf(blackPixels), original);
    RECT box{0, 0, 8, 8};
    SIZE extent{};
    // DT_CALCRECT measures without drawing, so the pixels must stay shared although the call goes
    // through the DC.
    DrawTextW(dc, u"W", 1, &box, DT_CALCRECT);
    GetTextExtentPoint32W(dc, u"W", 1, &extent);
    EXPECT_TRUE(SharePixels(first, second));
    const RECT all{0, 0, 8, 8};
    // The transfer above filled this bitmap with the image. It has to be black again, or the case
    // that copies from it would not bring in black pixels.
    FillRect(black, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    c.write(dc, black);
    // The write gave the first bitmap pixels of its own; the next line checks that the second kept
    // the old ones unchanged.
    EXPECT_FALSE(SharePixels(first, second));
    EXPECT_EQ(PixelsOf(second), original);
    SelectObject(dc, dcDefault);
    SelectObject(black, blackDefault);
    // With the second bitmap gone and the first one changed, a third load must still show the
    // original, which proves that the drawing never reached the pixels kept for the resource.
    EXPECT_TRUE(DeleteObject(second));
    HBITMAP third = load();
    EXPECT_EQ(PixelsOf(third), original);
    EXPECT_NE(PixelsOf(first), original);

    EXPECT_TRUE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(third));
    EXPECT_TRUE(DeleteObject(blackPixels));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(black));
    EXPECT_EQ(platform::gdi::LiveObjectCount(), liveBefore);
  }
}

TEST_F(ImageLoaderTest, LoadIconPicksTheSystemSizeAndRefusesDamage) {
  // Two images, 16 and 32 pixels; the 32-pixel one (id 21) is chosen.
  auto image = [](int size, std::uint8_t alpha) {
    DibBuilder d;
    d.width = size;
    // An icon's header counts the colour rows and the mask rows together, hence twice the size.
    d.height = size * 2;
    d.bitCount = 32;
    // Fills all four channels with the same value, so the alpha later tells which of the two
    // images was chosen.
    d.bits.assign(static_cast<std::size_t>(size) * size * 4, alpha);
    // A mask row has one bit a pixel, padded to 4 bytes. That is 2 bytes rounded up for 16 pixels
    // and exactly 4 for 32, so both sizes need size * 4 bytes.
    d.bits.resize(d.bits.size() + static_cast<std::size_t>(size) * 4, 0);  // mask rows
    return d.Bytes();
  };
  const std::vector<std::uint8_t> small = image(16, 10), large = image(32, 200);
  // Builds one 14-byte directory entry: width, height, two zero bytes, planes 1, bit count 32, the
  // image's byte size and its resource id, low bytes first. The size has three bytes written and
  // the id one, enough for 4264 bytes and id 21.
  auto entry = [](int size, std::size_t bytes, int id) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(size),
                                     static_cast<std::uint8_t>(size),
                                     0,
                                     0,
                                     1,
                                     0,
                                     32,
                                     0,
                                     static_cast<std::uint8_t>(bytes),
                                     static_cast<std::uint8_t>(bytes >> 8),
                                     static_cast<std::uint8_t>(bytes >> 16),
                                     0,
                                     static_cast<std::uint8_t>(id),
                                     0};
  };
  // The directory header: a zero word, type 1 for icons and a count of two entries.
  std::vector<std::uint8_t> group = {0, 0, 1, 0, 2, 0};
  for (const auto& e : {entry(16, small.size(), 20), entry(32, large.size(), 21)}) {
    group.insert(group.end(), e.begin(), e.end());
  }
  // Cuts the last byte: 33 bytes remain, while the header still counts two entries and so needs 6
  // + 2 * 14 = 34.
  const std::vector<std::uint8_t> shortGroup(group.begin(), group.end() - 1);
  Register(
      {{kResourceTypeIcon, nullptr, 20, 0x0409, small.data(), static_cast<DWORD>(small.size())},
       {kResourceTypeIcon, nullptr, 21, 0x0409, large.data(), static_cast<DWORD>(large.size())},
       {kResourceTypeGroupIcon, nullptr, 128, 0x0409, group.data(),
        static_cast<DWORD>(group.size())},
       {kResourceTypeGroupIcon, nullptr, 129, 0x0409, shortGroup.data(),
        static_cast<DWORD>(shortGroup.size())}});

  HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(128));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(128)), icon);  // shared
  platform::IconPixels pixels;
  ASSERT_TRUE(platform::GetIconPixels(icon, &pixels));
  EXPECT_EQ(pixels.width, 32);
  // Byte 3 is the alpha of the first pixel; 200 comes from the 32-pixel image, the other one holds
  // 10.
  EXPECT_EQ(pixels.bgra[3], 200);
  EXPECT_TRUE(DestroyIcon(icon));

  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(129)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

}  // namespace
