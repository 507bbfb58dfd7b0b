// StretchBlt and the stretch mode: HALFTONE averages the source area under each target pixel (a
// whole-number enlargement repeats each pixel exactly), the other modes take the nearest source
// pixel; the mode belongs to the DC's saved state; a source rectangle off its surface fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi/dc.h"
#include "platform/win32.h"

namespace {

using platform::gdi::LiveObjectCount;

// A memory DC over a top-down 32-bit DIB section of one row, released with the object.
struct RowDc {
  explicit RowDc(int width) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<std::uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
  }
  ~RowDc() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HBITMAP bitmap = nullptr;
  std::uint32_t* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
};

// An opaque grey of value v, as blue-green-red-alpha in one 32-bit word.
constexpr std::uint32_t Grey(std::uint32_t v) {
  return 0xFF000000u | v << 16 | v << 8 | v;
}

TEST(GdiStretch, HalftoneAveragesTheCoveredSourceAndTheOtherModesTakeTheNearestPixel) {
  const std::size_t baseline = LiveObjectCount();
  const struct {
    const char* what;
    int mode;
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"halftone, twice as wide: each pixel twice",
       HALFTONE,
       {Grey(10), Grey(200)},
       {Grey(10), Grey(10), Grey(200), Grey(200)}},
      {"halftone, three to two: thirds weighted",
       HALFTONE,
       {Grey(0), Grey(90), Grey(180)},
       {Grey(30), Grey(150)}},
      {"halftone, five to four: the seams blend",
       HALFTONE,
       {Grey(0), Grey(0), Grey(255), Grey(255), Grey(255)},
       {Grey(0), Grey(102), Grey(255), Grey(255)}},
      {"halftone averages alpha too", HALFTONE, {0x00000000u, 0xFF000000u}, {0x80000000u}},
      {"colour on colour, three to two: the nearest",
       COLORONCOLOR,
       {Grey(0), Grey(90), Grey(180)},
       {Grey(0), Grey(90)}},
      {"black on white as colour on colour",
       BLACKONWHITE,
       {Grey(10), Grey(200)},
       {Grey(10), Grey(10), Grey(200), Grey(200)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int from = static_cast<int>(c.source.size());
    const int to = static_cast<int>(c.expected.size());
    RowDc source(from);
    RowDc target(to);
    for (int i = 0; i < from; ++i) source.bits[i] = c.source[static_cast<std::size_t>(i)];
    EXPECT_EQ(SetStretchBltMode(target.dc, c.mode), BLACKONWHITE);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, to, 1, source.dc, 0, 0, from, 1, SRCCOPY));
    for (int i = 0; i < to; ++i) {
      EXPECT_EQ(target.bits[i], c.expected[static_cast<std::size_t>(i)]) << "pixel " << i;
    }
  }
  EXPECT_EQ(LiveObjectCount(), baseline);
}

TEST(GdiStretch, TheModeIsPartOfTheSavedStateAndUnknownModesAreRefused) {
  RowDc row(2);
  EXPECT_EQ(GetStretchBltMode(row.dc), BLACKONWHITE);
  const int saved = SaveDC(row.dc);
  EXPECT_EQ(SetStretchBltMode(row.dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(row.dc), HALFTONE);
  EXPECT_EQ(SetStretchBltMode(row.dc, 0), 0);
  EXPECT_EQ(SetStretchBltMode(row.dc, HALFTONE + 1), 0);
  EXPECT_EQ(GetStretchBltMode(row.dc), HALFTONE);
  ASSERT_TRUE(RestoreDC(row.dc, saved));
  EXPECT_EQ(GetStretchBltMode(row.dc), BLACKONWHITE);
}

TEST(GdiStretch, TheTargetIsClippedAndASourceOffItsSurfaceFails) {
  RowDc source(2);
  source.bits[0] = Grey(1);
  source.bits[1] = Grey(2);
  RowDc target(3);
  SetStretchBltMode(target.dc, HALFTONE);
  // Four pixels wide from column 1: only columns 1 and 2 of the target exist.
  ASSERT_TRUE(StretchBlt(target.dc, 1, 0, 4, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(target.bits[0], 0u);
  EXPECT_EQ(target.bits[1], Grey(1));
  EXPECT_EQ(target.bits[2], Grey(1));
  EXPECT_FALSE(StretchBlt(target.dc, 0, 0, 3, 1, source.dc, 1, 0, 2, 1, SRCCOPY));
  EXPECT_FALSE(StretchBlt(target.dc, 0, 0, -3, 1, source.dc, 0, 0, 2, 1, SRCCOPY));
}

}  // namespace
