// DrawImage at another size: a new Graphics interpolates bilinearly and the quality names stand
// for the modes they pick; pixel centres map onto pixel centres with the edge pixels standing in
// past the edges (an opaque image stays opaque to its edges); filtering is done on premultiplied
// pixels, so a transparent pixel's colour never bleeds; shrinking below half, only the
// high-quality modes count every source pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "png_fixture.h"

namespace {

using namespace Gdiplus;

// Starts GDI+ before each test and shuts it down afterwards, with helpers that build a Bitmap from
// raw rows and draw it at a chosen size. Bitmap and Graphics objects must be gone before TearDown,
// so the tests keep them in local variables.
class GdiplusInterpolation : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token_); }

  // An image of straight red-green-blue-alpha rows.
  std::unique_ptr<Bitmap> Image(int width, const std::vector<std::vector<std::uint8_t>>& rows) {
    // The rows are encoded into an image file in memory, so the pixels reach the Bitmap through
    // its normal stream decoding.
    const auto bytes = testpng::Write(width, static_cast<int>(rows.size()), rows, {});
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    IStream* stream = nullptr;
    // FALSE leaves the memory block with this function, which is why it is freed by hand after the
    // stream is released.
    EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    auto bitmap = std::make_unique<Bitmap>(stream);
    GlobalUnlock(block);
    stream->Release();
    GlobalFree(block);
    return bitmap;
  }

  // Draws the image at width x height over transparent black in `mode`; the premultiplied
  // pixels as 0xAARRGGBB, rows top-down.
  std::vector<std::uint32_t> Draw(Bitmap* image, int width, int height, InterpolationMode mode) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, dib);
    {
      // The Graphics lives in its own block so that it is finished with the DC before the pixels
      // are read and the DC is deleted.
      Graphics g(dc);
      EXPECT_EQ(g.SetInterpolationMode(mode), Ok);
      EXPECT_EQ(g.DrawImage(image, 0, 0, width, height), Ok);
    }
    const auto* px = static_cast<const std::uint32_t*>(bits);
    // Copied out now, because deleting the section below also frees the memory behind px.
    std::vector<std::uint32_t> out(px, px + static_cast<std::size_t>(width) * height);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    return out;
  }

  ULONG_PTR token_ = 0;
};

// An opaque grey of value v as 0xAARRGGBB.
constexpr std::uint32_t Grey(std::uint32_t v) {
  // v must be at most 255, or it would spill into the next channel. Grey(50) is 0xFF323232.
  return 0xFF000000u | v << 16 | v << 8 | v;
}

TEST_F(GdiplusInterpolation, ANewGraphicsIsBilinearAndTheQualityNamesPickModes) {
  HDC dc = CreateCompatibleDC(nullptr);
  {
    Graphics g(dc);
    EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeBilinear);
    const struct {
      InterpolationMode set;
      InterpolationMode got;
    } cases[] = {
        {InterpolationModeDefault, InterpolationModeBilinear},
        {InterpolationModeLowQuality, InterpolationModeBilinear},
        {InterpolationModeHighQuality, InterpolationModeHighQualityBicubic},
        {InterpolationModeNearestNeighbor, InterpolationModeNearestNeighbor},
        {InterpolationModeBicubic, InterpolationModeBicubic},
        {InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBilinear},
    };
    // Every row overwrites the mode of the one before, so the last row decides which mode must
    // still be there after the invalid one is refused. Keep that in step if rows are added.
    for (const auto& c : cases) {
      EXPECT_EQ(g.SetInterpolationMode(c.set), Ok);
      EXPECT_EQ(g.GetInterpolationMode(), c.got) << c.set;
    }
    EXPECT_EQ(g.SetInterpolationMode(InterpolationModeInvalid), InvalidParameter);
    EXPECT_EQ(g.GetLastStatus(), InvalidParameter);
    // Unchanged: the last mode set.
    EXPECT_EQ(g.GetInterpolationMode(), InterpolationModeHighQualityBilinear);
  }
  DeleteDC(dc);
}

TEST_F(GdiplusInterpolation, StretchedImagesAreFilteredOnPremultipliedPixels) {
  // From 2 to 4 pixels, the target centres fall at source positions -0.25, 0.25, 0.75 and 1.25.
  // Between 0 and 200 that gives 0, 50, 150 and 200, with the outer two held at the edge pixels.
  // Bicubic overshoots there, to about -0.07 and 1.07 of the step, and is clamped to 0 and 255. In
  // the transparent row, red and alpha both fall to 0xBF and 0x40, and green stays zero because
  // its pixel has no alpha.
  const struct {
    const char* what;
    int sourceWidth;
    std::vector<std::uint8_t> row;  // red, green, blue, alpha
    int width;
    InterpolationMode mode;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"bilinear, twice as wide: centres on centres, the edges kept",
       2,
       {0, 0, 0, 255, 200, 200, 200, 255},
       4,
       InterpolationModeBilinear,
       {Grey(0), Grey(50), Grey(150), Grey(200)}},
      {"a transparent neighbour's colour does not bleed",
       2,
       {255, 0, 0, 255, 0, 255, 0, 0},
       4,
       InterpolationModeBilinear,
       {0xFFFF0000u, 0xBFBF0000u, 0x40400000u, 0x00000000u}},
      {"bicubic through a step: the colour held within its alpha",
       2,
       {0, 0, 0, 255, 255, 255, 255, 255},
       4,
       InterpolationModeHighQualityBicubic,
       {Grey(0), Grey(52), Grey(203), Grey(255)}},
      {"shrunk to a quarter, bilinear skips the outer pixels",
       4,
       {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255},
       1,
       InterpolationModeBilinear,
       {Grey(0)}},
      {"shrunk to a quarter, high-quality bilinear counts them",
       4,
       {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255},
       1,
       InterpolationModeHighQualityBilinear,
       {Grey(143)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = Image(c.sourceWidth, {c.row});
    // From 4 pixels to 1 the centre is source position 1.5, so bilinear sees only the two black
    // pixels. The high-quality filter widens its triangle fourfold: the white edge pixels and
    // their repeats beyond the image take 2.25 of a total weight of 4, and 255 * 2.25 / 4 is 143.
    const std::vector<std::uint32_t> got = Draw(image.get(), c.width, 1, c.mode);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // Channels are compared one byte at a time with a tolerance of 1 for rounding; comparing
      // whole pixels would magnify a difference in the high bytes.
      for (int shift : {0, 8, 16, 24}) {
        EXPECT_NEAR(static_cast<int>((got[i] >> shift) & 0xFF),
                    static_cast<int>((c.expected[i] >> shift) & 0xFF), 1)
            << "pixel " << i << " bits " << shift;
      }
    }
  }
}

TEST_F(GdiplusInterpolation, AnOpaqueImageStaysOpaqueToItsEdgesInEveryFilter) {
  std::vector<std::vector<std::uint8_t>> rows;
  for (int y = 0; y < 3; ++y) {
    // Colours vary along the row and, in the last column, down the image, while every alpha is
    // 255. Any lower alpha in the result therefore comes from the filter.
    rows.push_back(
        {10, 20, 30, 255, 200, 100, 50, 255, static_cast<std::uint8_t>(y * 100), 0, 0, 255});
  }
  auto image = Image(3, rows);
  for (InterpolationMode mode :
       {InterpolationModeBilinear, InterpolationModeBicubic, InterpolationModeHighQualityBicubic}) {
    SCOPED_TRACE(mode);
    // 7 x 5 is no multiple of 3 x 3, so samples fall at uneven fractions. The first column's
    // centre lies at 0.5 * 3 / 7 - 0.5 = -0.29, outside the first source centre, where blending
    // with transparent black would lower the alpha.
    for (const std::uint32_t p : Draw(image.get(), 7, 5, mode)) EXPECT_EQ(p >> 24, 0xFFu);
  }
}

}  // namespace
