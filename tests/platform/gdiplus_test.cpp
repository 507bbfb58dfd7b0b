// GDI+: start-up tokens, global memory and the stream over it, PNG decoding without colour
// management for each colour type, damaged and truncated files failing with a status, pixel
// reads and locks, drawing an image into a DIB section as premultiplied pixels, and the
// arithmetic of composing rows in every register width.
#include "platform/gdiplus.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gdi/dc.h"
#include "gdiplus/compose_row.h"
#include "gdiplus/png_decode.h"
#include "platform/win32.h"
#include "png_fixture.h"

namespace {

using namespace Gdiplus;

class GdiplusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    ASSERT_NE(token_, 0u);
  }
  void TearDown() override { GdiplusShutdown(token_); }

  // An image loaded the way the backdrop loads its resource: a fixed block, a stream that does
  // not own it, and the block freed right after the load.
  std::unique_ptr<Bitmap> Load(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
    void* p = GlobalLock(block);
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    auto bitmap = std::make_unique<Bitmap>(stream);
    GlobalUnlock(block);
    stream->Release();
    EXPECT_EQ(GlobalFree(block), nullptr);
    return bitmap;
  }

  ULONG_PTR token_ = 0;
};

TEST(GdiplusStartupTest, TokensAreNonzeroAndVersionOneOnly) {
  ULONG_PTR a = 0, b = 0;
  GdiplusStartupInput input;
  EXPECT_EQ(GdiplusStartup(&a, &input, nullptr), Ok);
  EXPECT_EQ(GdiplusStartup(&b, &input, nullptr), Ok);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  input.GdiplusVersion = 2;
  ULONG_PTR c = 0;
  EXPECT_EQ(GdiplusStartup(&c, &input, nullptr), UnsupportedGdiplusVersion);
  GdiplusShutdown(a);
  GdiplusShutdown(b);

  // Without a running GDI+ nothing is decoded.
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  Image image(stream);
  EXPECT_EQ(image.GetLastStatus(), GdiplusNotInitialized);
  stream->Release();
}

TEST(GlobalMemoryTest, FixedAndMovableBlocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  EXPECT_EQ(GlobalSize(fixed), 16u);
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(fixed))[15], 0);
  EXPECT_FALSE(GlobalUnlock(fixed));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  HGLOBAL movable = GlobalAlloc(GHND, 4);
  void* p = GlobalLock(movable);
  EXPECT_NE(p, movable);
  EXPECT_EQ(GlobalLock(movable), p);
  EXPECT_TRUE(GlobalUnlock(movable));   // one lock left
  EXPECT_FALSE(GlobalUnlock(movable));  // the last lock went
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GlobalFree(movable), nullptr);
  EXPECT_EQ(GlobalFree(movable), movable);  // no longer a block
  EXPECT_EQ(GlobalLock(movable), nullptr);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (SIZE_T{1} << 31) + 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(HGlobalStreamTest, ReadsSeeksAndWritesWithinItsBlock) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 4);
  std::memcpy(GlobalLock(block), "abcd", 4);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &s), S_OK);
  char buf[8] = {};
  ULONG got = 0;
  EXPECT_EQ(s->Read(buf, 3, &got), S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(s->Read(buf, 8, &got), S_FALSE);  // short read at the end
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(buf[0], 'd');
  ULARGE_INTEGER pos{};
  EXPECT_EQ(s->Seek(LARGE_INTEGER{-2}, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 2u);
  EXPECT_EQ(s->Seek(LARGE_INTEGER{-3}, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Write("XYZ", 3, &got), STG_E_MEDIUMFULL);  // a fixed block cannot grow
  EXPECT_EQ(s->Write("XY", 2, &got), S_OK);
  IStream* again = nullptr;
  EXPECT_EQ(s->QueryInterface(IID_IStream, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again->Release(), 1u);
  EXPECT_EQ(s->Release(), 0u);
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abXY", 4), 0);  // the block outlives the stream
  EXPECT_EQ(GlobalFree(block), nullptr);

  // A stream on a new block grows it and frees it.
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
  EXPECT_EQ(s->Write("0123456789", 10, &got), S_OK);
  EXPECT_EQ(s->Seek(LARGE_INTEGER{4}, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(s->Read(buf, 2, &got), S_OK);
  EXPECT_EQ(std::memcmp(buf, "45", 2), 0);
  // A write far past the end needs a block that cannot be had: refused, nothing written.
  EXPECT_EQ(s->Seek(LARGE_INTEGER{0x7FFFFFFFFFFFFF00}, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(s->Write("x", 1, &got), STG_E_MEDIUMFULL);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(s->Read(buf, 1, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  s->Release();
}

std::vector<std::vector<std::uint8_t>> Rows(int height, std::vector<std::uint8_t> row) {
  return std::vector<std::vector<std::uint8_t>>(static_cast<std::size_t>(height), row);
}

TEST_F(GdiplusTest, DecodesEachColourTypeKeepingStoredValues) {
  struct Case {
    const char* what;
    testpng::Options options;
    std::vector<std::uint8_t> row;  // two pixels
    std::vector<png_color> palette;
    ARGB first, second;
  };
  const Case cases[] = {
      {"RGBA with gamma and chromaticity",
       {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
       {21, 22, 23, 230, 200, 100, 50, 0},
       {},
       0xE6151617,
       0x00C86432},
      {"RGB",
       {PNG_COLOR_TYPE_RGB, 8, false, true},
       {1, 2, 3, 250, 251, 252},
       {},
       0xFF010203,
       0xFFFAFBFC},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8, false, false}, {7, 200}, {}, 0xFF070707, 0xFFC8C8C8},
      {"grey and alpha",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
       {9, 128, 0, 255},
       {},
       0x80090909,
       0xFF000000},
      {"16-bit RGBA",
       {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x80, 0x00},
       {},
       0xFF12569A,
       0x80000000},
      {"palette",
       {PNG_COLOR_TYPE_PALETTE, 8, false, false},
       {1, 0},
       {{10, 20, 30}, {40, 50, 60}},
       0xFF28323C,
       0xFF0A141E},
      {"interlaced",
       {PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
       {1, 2, 3, 4, 5, 6, 7, 8},
       {},
       0x04010203,
       0x08050607},
  };
  for (const Case& c : cases) {
    const auto png = testpng::Write(2, 3, Rows(3, c.row), c.options, c.palette);
    ASSERT_FALSE(png.empty()) << c.what;
    auto bitmap = Load(png);
    ASSERT_EQ(bitmap->GetLastStatus(), Ok) << c.what;
    EXPECT_EQ(bitmap->GetWidth(), 2u) << c.what;
    EXPECT_EQ(bitmap->GetHeight(), 3u) << c.what;
    Color colour;
    ASSERT_EQ(bitmap->GetPixel(0, 2, &colour), Ok) << c.what;
    EXPECT_EQ(colour.GetValue(), c.first) << c.what;
    ASSERT_EQ(bitmap->GetPixel(1, 2, &colour), Ok) << c.what;
    EXPECT_EQ(colour.GetValue(), c.second) << c.what;
  }
}

TEST_F(GdiplusTest, DamagedFilesFailWithAStatusAndNoSize) {
  const auto good = testpng::Write(4, 4, Rows(4, std::vector<std::uint8_t>(16, 77)), {});
  ASSERT_FALSE(good.empty());
  // Every truncation point.
  for (std::size_t n = 0; n < good.size(); ++n) {
    auto bitmap =
        Load(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    const Status s = bitmap->GetLastStatus();
    EXPECT_NE(s, Ok) << "cut at " << n;
    EXPECT_EQ(bitmap->GetWidth(), 0u);
  }
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    Status status;
  };
  const Case cases[] = {
      {"not a PNG", 0, 'G', UnknownImageFormat}, {"header CRC", 29, 0x00, GenericError},
      {"width zero", 19, 0, GenericError},       {"huge width", 16, 0x7F, GenericError},
      {"bad bit depth", 24, 5, GenericError},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    bad[c.at] = c.value;
    if (c.at >= 16 && c.at < 29) {
      // Keep the header's checksum right, so the field itself is what is refused.
      const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, bad.data() + 12, 17));
      for (int i = 0; i < 4; ++i) bad[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    auto bitmap = Load(bad);
    EXPECT_EQ(bitmap->GetLastStatus(), c.status) << c.what;
  }
  // Damage inside the compressed data.
  std::vector<std::uint8_t> scrambled = good;
  for (std::size_t i = 41; i < scrambled.size() - 16; ++i) scrambled[i] ^= 0x5A;
  EXPECT_NE(Load(scrambled)->GetLastStatus(), Ok);
}

TEST_F(GdiplusTest, GetLastStatusReportsTheLatestFailureOnce) {
  auto bitmap = Load(testpng::Write(1, 1, Rows(1, {1, 2, 3, 4}), {}));
  EXPECT_EQ(bitmap->GetLastStatus(), Ok);
  Color c;
  EXPECT_EQ(bitmap->GetPixel(5, 0, &c), InvalidParameter);
  EXPECT_EQ(bitmap->GetWidth(), 1u);  // success does not clear the recorded failure
  EXPECT_EQ(bitmap->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(bitmap->GetLastStatus(), Ok);
}

TEST_F(GdiplusTest, LockBitsGivesStraightOrPremultipliedRows) {
  auto bitmap = Load(testpng::Write(2, 2, Rows(2, {200, 100, 50, 128, 10, 20, 30, 255}), {}));
  BitmapData data{};
  Rect second(1, 0, 1, 2);
  ASSERT_EQ(bitmap->LockBits(&second, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(data.Width, 1u);
  EXPECT_EQ(data.Stride, 8);
  const BYTE* p = static_cast<const BYTE*>(data.Scan0);
  EXPECT_EQ(p[0], 30);  // blue first
  EXPECT_EQ(p[3], 255);
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  ASSERT_EQ(bitmap->UnlockBits(&data), Ok);

  ASSERT_EQ(bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  p = static_cast<const BYTE*>(data.Scan0);
  EXPECT_EQ(p[2], 100);  // 200 * 128 / 255, rounded
  EXPECT_EQ(p[3], 128);
  ASSERT_EQ(bitmap->UnlockBits(&data), Ok);
  Rect outside(1, 1, 2, 2);
  EXPECT_EQ(bitmap->LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data),
            InvalidParameter);
  EXPECT_EQ(bitmap->LockBits(nullptr, ImageLockModeWrite | ImageLockModeRead, PixelFormat32bppARGB,
                             &data),
            NotImplemented);
}

TEST_F(GdiplusTest, DrawImageCompositesPremultipliedOverTheDc) {
  auto image = Load(testpng::Write(2, 1, Rows(1, {200, 100, 50, 128, 10, 20, 30, 0}), {}));
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 32, BI_RGB, 16, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  auto* px = static_cast<BYTE*>(bits);
  px[12] = px[13] = px[14] = px[15] = 255;  // opaque white under the second image pixel, x = 3
  {
    Graphics g(dc);
    EXPECT_EQ(g.SetSmoothingMode(SmoothingModeNone), Ok);
    EXPECT_EQ(g.DrawImage(image.get(), 2, 0, 2, 1), Ok);
    EXPECT_EQ(g.GetLastStatus(), Ok);
  }
  EXPECT_EQ(px[8 + 2], 100);  // red 200 at alpha 128 over transparent black
  EXPECT_EQ(px[8 + 3], 128);
  EXPECT_EQ(px[12], 255);  // alpha 0 leaves the white as it was
  EXPECT_EQ(px[15], 255);
  EXPECT_EQ(px[0], 0);  // outside the target rectangle
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

// Drawn one to one over transparent black, the image's premultiplied pixels arrive exactly
// (what a layered window is then handed); stretched in nearest-neighbour mode, each target pixel
// takes its nearest source pixel.
TEST_F(GdiplusTest, DrawImageCopiesOneToOneAndStretchesByNearestPixel) {
  auto image =
      Load(testpng::Write(3, 1, Rows(1, {200, 100, 50, 128, 10, 20, 30, 255, 1, 2, 3, 1}), {}));
  const struct {
    int width;
    std::vector<std::uint32_t> expected;  // 0xAARRGGBB, premultiplied
  } cases[] = {
      {3, {0x80643219u, 0xFF0A141Eu, 0x01000000u}},
      {6, {0x80643219u, 0x80643219u, 0xFF0A141Eu, 0xFF0A141Eu, 0x01000000u, 0x01000000u}},
  };
  for (const auto& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 6, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    {
      Graphics g(dc);
      g.SetSmoothingMode(SmoothingModeNone);
      EXPECT_EQ(g.SetInterpolationMode(InterpolationModeNearestNeighbor), Ok);
      EXPECT_EQ(g.DrawImage(image.get(), 0, 0, c.width, 1), Ok);
    }
    const auto* px = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(px[i], c.expected[i]) << c.width << " wide, pixel " << i;
    }
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
}

// A row of every alpha value and a few more (263 pixels: eights, a four and single pixels for
// every width of register the composing uses), red, green, blue, alpha.
std::vector<std::uint8_t> EveryAlphaRow() {
  std::vector<int> alphas;
  for (int a = 0; a < 256; ++a) alphas.push_back(a);
  alphas.insert(alphas.end(), {1, 128, 254, 255, 0, 77, 200});
  std::vector<std::uint8_t> row;
  for (int a : alphas) {
    row.insert(row.end(),
               {static_cast<std::uint8_t>(a * 13 + 5), static_cast<std::uint8_t>(255 - a),
                static_cast<std::uint8_t>(a * 7), static_cast<std::uint8_t>(a)});
  }
  return row;
}

// Destinations that are transparent, opaque, translucent and (a DC may hold anything) colour
// above alpha; blue, green, red, alpha.
constexpr std::uint8_t kUnder[][4] = {
    {0, 0, 0, 0}, {255, 255, 255, 255}, {64, 32, 96, 128}, {200, 10, 255, 20}};

// Source-over of a straight red-green-blue-alpha pixel onto a premultiplied blue-green-red-alpha
// one: each channel is the source premultiplied plus the destination times (255 - alpha), each
// product divided by 255 rounded to nearest, kept to its byte.
void ExpectOver(const std::uint8_t* rgba, const std::uint8_t* under, const BYTE* got, int x) {
  auto scaled = [](int value, int factor) { return (value * factor + 127) / 255; };
  const int a = rgba[3];
  const int straight[4] = {rgba[2], rgba[1], rgba[0], a};
  for (int c = 0; c < 4; ++c) {
    const int premultiplied = c == 3 ? a : scaled(straight[c], a);
    ASSERT_EQ(got[c], (premultiplied + scaled(under[c], 255 - a)) & 0xFF)
        << "pixel " << x << ", alpha " << a << ", channel " << c << ", over " << int(under[c]);
  }
}

TEST_F(GdiplusTest, DrawImageComposesEveryAlphaChannelByChannel) {
  const std::vector<std::uint8_t> row = EveryAlphaRow();
  const int width = static_cast<int>(row.size() / 4);
  auto image = Load(testpng::Write(width, 1, {row}, {}));
  for (const auto& under : kUnder) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    auto* px = static_cast<BYTE*>(bits);
    for (int x = 0; x < width; ++x) std::memcpy(px + x * 4, under, 4);
    {
      Graphics g(dc);
      EXPECT_EQ(g.DrawImage(image.get(), 0, 0, width, 1), Ok);
    }
    for (int x = 0; x < width; ++x) ExpectOver(&row[x * 4u], under, px + x * 4, x);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
}

// Runs of every length from 1 to 11 take each register width on its own and mixed with the
// others, whatever the processor offers.
TEST(ComposeRowTest, EveryRunLengthComposesAsSinglePixelsWould) {
  const std::vector<std::uint8_t> rgba = EveryAlphaRow();
  std::vector<std::uint8_t> source;  // blue, green, red, alpha as images keep them
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    source.insert(source.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
  }
  const std::size_t count = source.size() / 4;
  for (const auto& under : kUnder) {
    for (std::size_t run = 1; run <= 11; ++run) {
      std::vector<std::uint8_t> target(source.size());
      for (std::size_t x = 0; x < count; ++x) std::memcpy(&target[x * 4], under, 4);
      for (std::size_t x = 0; x < count; x += run) {
        platform::gdiplus::ComposeStraightOver(&target[x * 4], &source[x * 4],
                                               std::min(run, count - x));
      }
      for (std::size_t x = 0; x < count; ++x) {
        ExpectOver(&rgba[x * 4], under, &target[x * 4], static_cast<int>(x));
      }
    }
  }
}

TEST(PngDecodeTest, RefusesImagesBeyondTheSizeLimit) {
  testpng::Options o;
  o.colourType = PNG_COLOR_TYPE_GRAY;
  o.depth = 1;
  const int wide = platform::gdiplus::kMaxPngDimension + 1;
  const auto png = testpng::Write(wide, 1, Rows(1, std::vector<std::uint8_t>(wide / 8 + 1, 0)), o);
  platform::gdiplus::DecodedPng out;
  EXPECT_NE(platform::gdiplus::DecodePng(png.data(), png.size(), &out),
            platform::gdiplus::PngResult::kOk);
  EXPECT_TRUE(out.pixels.empty());
}

}  // namespace
