// GDI objects and memory DCs: selection returns the previous object, what GetObjectW reports,
// deletion of selected objects, DIB section row order, BitBlt copying and clipping, window
// DCs over a surface, SaveDC/RestoreDC, fonts and MulDiv.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/dc.h"
#include "platform/win32.h"

namespace {

using platform::gdi::LiveObjectCount;
using platform::gdi::Surface;

// Counts the live GDI objects before and after each test, so a test must hand back whatever it
// creates before its body ends. Because a selected object refuses deletion, the tests put the
// previous object back into a DC first and delete second.
class GdiTest : public ::testing::Test {
 protected:
  // The start value is recorded instead of assumed to be zero, so objects that already exist do
  // not upset the comparison.
  void SetUp() override { baseline_ = LiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(LiveObjectCount(), baseline_) << "GDI objects leaked"; }

  // A top-down 32-bit DIB section and its bits.
  HBITMAP Dib(int width, int height, std::uint32_t** bits) {
    BITMAPINFO info{};
    // The negative height makes the rows top-down. With 4 bytes a pixel there is no row padding,
    // so pixel (x, y) is bits[y * width + x].
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    // The pixels belong to the section, so the pointer handed out through bits is good only until
    // the bitmap is deleted.
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(p);
    return b;
  }

  std::size_t baseline_ = 0;
};

TEST_F(GdiTest, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP a = CreateCompatibleBitmap(dc, 4, 4);
  HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // This is the DC's own bitmap, kept so that it can go back in later and free the test's bitmap
  // for deletion.
  HGDIOBJ original = SelectObject(dc, a);
  ASSERT_NE(original, nullptr);
  BITMAP bm{};
  GetObjectW(original, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 1);  // a fresh memory DC holds a 1 x 1 monochrome bitmap
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Selecting b pushes a out, which is why a can be deleted further down without another
  // deselection.
  EXPECT_EQ(SelectObject(dc, b), a);
  // Brushes and bitmaps occupy separate slots: the brush displaces the default white brush, and b
  // stays selected.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);

  // A selected object is not deleted; once deselected it is.
  EXPECT_FALSE(DeleteObject(b));
  // A refused deletion must leave the handle usable. The next two selections prove it by returning
  // b and brush as the previous objects.
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(dc, original), b);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(a));                           // already gone
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // harmless for stock objects
  EXPECT_TRUE(DeleteDC(dc));
  // The handle is dead from here on; deleting it again or selecting into it must fail cleanly,
  // with FALSE and null.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), nullptr);
}

TEST_F(GdiTest, ABitmapIsSelectedIntoOneMemoryDcAtATime) {
  HDC one = CreateCompatibleDC(nullptr), two = CreateCompatibleDC(one);
  HBITMAP b = CreateCompatibleBitmap(one, 2, 2);
  HGDIOBJ previous = SelectObject(one, b);
  // While one still holds the bitmap, two refuses it and reports null.
  EXPECT_EQ(SelectObject(two, b), nullptr);
  SelectObject(one, previous);
  // The same call succeeds once one has let go, so the earlier refusal came from that selection
  // and not from the bitmap or the second DC.
  HGDIOBJ previousTwo = SelectObject(two, b);
  EXPECT_NE(previousTwo, nullptr);
  SelectObject(two, previousTwo);
  DeleteObject(b);
  DeleteDC(one);
  DeleteDC(two);
}

TEST_F(GdiTest, GetObjectDescribesBitmapsAndFonts) {
  std::uint32_t* bits = nullptr;
  HBITMAP dib = Dib(3, 2, &bits);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  // With a null buffer GetObjectW returns the number of bytes it needs.
  EXPECT_EQ(GetObjectW(dib, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  BITMAP bm{};
  // A buffer one byte short yields 0, not a partly filled structure.
  EXPECT_EQ(GetObjectW(dib, sizeof(bm) - 1, &bm), 0);
  ASSERT_EQ(GetObjectW(dib, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 3);
  // Reported as positive 2 although Dib passes -2; the sign only chooses the row order.
  EXPECT_EQ(bm.bmHeight, 2);
  // Three pixels of 4 bytes make a 12-byte row.
  EXPECT_EQ(bm.bmWidthBytes, 12);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmBits, bits);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bits[i], 0u);  // a new section is zeroed
  DeleteObject(dib);

  // The description must come back as it was given: height stays positive 18 and weight stays 0,
  // with no default filled in.
  HFONT font =
      CreateFontW(18, 0, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"Calibri");
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, 18);
  EXPECT_EQ(lf.lfWeight, 0);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Calibri");
  // A copy made from the description is a new font with the same description.
  HFONT copy = CreateFontIndirectW(&lf);
  LOGFONTW again{};
  GetObjectW(copy, sizeof(again), &again);
  EXPECT_NE(copy, font);
  // The comparison covers the entire structure, including the part of lfFaceName after the
  // terminator, so those characters have to match as well.
  EXPECT_EQ(std::memcmp(&again, &lf, sizeof(lf)), 0);
  LOGFONTW gui{};
  EXPECT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui),
            static_cast<int>(sizeof(gui)));
  EXPECT_NE(gui.lfFaceName[0], 0);
  DeleteObject(copy);
  DeleteObject(font);
}

TEST_F(GdiTest, DibSectionRowsFollowTheHeightSign) {
  BITMAPINFO info{};
  // A positive height asks for bottom-up rows. The image size is 2 * 2 pixels * 4 bytes = 16.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 16, 0, 0, 0, 0};
  void* p = nullptr;
  HBITMAP bottomUp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  ASSERT_NE(bottomUp, nullptr);
  static_cast<std::uint32_t*>(p)[0] = 0x11223344;  // first stored row is the bottom row
  platform::gdi::SourceSurface s;
  ASSERT_TRUE(platform::gdi::GetBitmapSurface(bottomUp, &s));
  std::uint32_t bottomLeft = 0;
  // Row counts from the top whatever the storage order, so in a bitmap two rows high Row(1) is the
  // bottom row, stored first.
  std::memcpy(&bottomLeft, s.Row(1), 4);
  EXPECT_EQ(bottomLeft, 0x11223344u);
  DeleteObject(bottomUp);

  struct Case {
    const char* what;
    BITMAPINFOHEADER header;
  };
  // Each header departs from a valid 2 x 2, 32-bit one in the respect it is named for. The last
  // would need 100000 * 100000 * 4 = 40,000,000,000 bytes, more than a 32-bit size can hold.
  const Case bad[] = {
      {"24 bits", {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}},
      {"zero height", {sizeof(BITMAPINFOHEADER), 2, 0, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
      {"zero width", {sizeof(BITMAPINFOHEADER), 0, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
      {"short header", {12, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
      {"too large", {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 32, BI_RGB, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : bad) {
    info.bmiHeader = c.header;
    // Starts as a non-null value so that the check below shows the failing call wrote null, not
    // that it left the pointer alone.
    p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(p, nullptr) << c.what;
  }
}

TEST_F(GdiTest, BitBltCopiesAndClipsToBothSurfaces) {
  std::uint32_t *src = nullptr, *dst = nullptr;
  HBITMAP from = Dib(4, 4, &src), to = Dib(4, 4, &dst);
  // Each source pixel carries its own index, so a copied value tells which pixel it came from.
  for (int i = 0; i < 16; ++i) src[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ oldA = SelectObject(a, from), oldB = SelectObject(b, to);

  // A block hanging over the right and bottom edges of the destination.
  EXPECT_TRUE(BitBlt(b, 2, 3, 4, 4, a, 0, 0, SRCCOPY));
  EXPECT_EQ(dst[3 * 4 + 2], 0xFF000000u);
  EXPECT_EQ(dst[3 * 4 + 3], 0xFF000001u);
  EXPECT_EQ(dst[2 * 4 + 3], 0u);
  // A source position before the source's start shifts the destination with it.
  std::memset(dst, 0, 64);
  // Destination (0, 0) would read source (-1, -1) and is skipped; destination (1, 1), index 5,
  // reads source (0, 0).
  EXPECT_TRUE(BitBlt(b, 0, 0, 2, 2, a, -1, -1, SRCCOPY));
  EXPECT_EQ(dst[0], 0u);
  EXPECT_EQ(dst[5], 0xFF000000u);
  EXPECT_FALSE(BitBlt(b, 0, 0, 2, 2, a, 0, 0, 0x00EE0086));  // only SRCCOPY is offered
  EXPECT_FALSE(BitBlt(b, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));

  SelectObject(a, oldA);
  SelectObject(b, oldB);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(from);
  DeleteObject(to);
}

TEST_F(GdiTest, WindowDcDrawsAtItsOriginWithinItsClip) {
  // The surface only points at this memory, so the vector has to outlive the window DC drawing
  // into it.
  std::vector<std::uint32_t> pixels(8 * 8, 0);
  Surface surface{reinterpret_cast<BYTE*>(pixels.data()), 8 * 4, 8, 8};
  const HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234));
  // The clip's right and bottom are exclusive, so 2 to 5 leaves a 3 x 3 area. It is given in
  // surface coordinates, like the origin.
  HDC wdc = platform::gdi::CreateWindowDC(window, surface, POINT{2, 2}, RECT{2, 2, 5, 5}, nullptr);
  ASSERT_NE(wdc, nullptr);
  EXPECT_EQ(platform::gdi::WindowOfDC(wdc), window);
  EXPECT_FALSE(DeleteDC(wdc));  // window DCs are released, not deleted

  std::uint32_t* src = nullptr;
  // One pixel larger than the clip in each direction, so the copy has something to cut off.
  HBITMAP face = Dib(4, 4, &src);
  for (int i = 0; i < 16; ++i) src[i] = 0xFFABCDEFu;
  HDC mem = CreateCompatibleDC(wdc);
  HGDIOBJ old = SelectObject(mem, face);
  EXPECT_EQ(SelectObject(wdc, face), nullptr);  // bitmaps go into memory DCs only
  EXPECT_TRUE(BitBlt(wdc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Drawing at (0, 0) lands at the origin (2, 2) and would reach column and row 5; the clip
      // stops it after 4.
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
      EXPECT_EQ(pixels[static_cast<std::size_t>(y) * 8 + x], inside ? 0xFFABCDEFu : 0u)
          << x << "," << y;
    }
  }
  // A DC over an empty surface swallows drawing.
  HDC nullDc =
      platform::gdi::CreateWindowDC(window, Surface{}, POINT{0, 0}, RECT{0, 0, 9, 9}, nullptr);
  // The clip here is 9 x 9, so it is the empty surface alone that stops the pixels, and the call
  // still reports success.
  EXPECT_TRUE(BitBlt(nullDc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY));
  EXPECT_TRUE(platform::gdi::ReleaseWindowDC(nullDc));

  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(face);
  EXPECT_TRUE(platform::gdi::ReleaseWindowDC(wdc));
  // A released handle is no longer a window DC, so a second release fails.
  EXPECT_FALSE(platform::gdi::ReleaseWindowDC(wdc));
}

TEST_F(GdiTest, RestoreDcPutsBackSelectionsAndState) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-19, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Calibri");
  SetTextColor(dc, RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  // Selected after SaveDC, so the saved state holds the DC's earlier font and restoring has to
  // push this one out.
  HGDIOBJ before = SelectObject(dc, font);
  SetTextColor(dc, RGB(1, 1, 1));
  SetBkMode(dc, OPAQUE);
  // -1 names the most recent save. Restoring also removes it, which is why the same call fails a
  // few lines down.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
  EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  // Deletion works only for an unselected font, so this confirms that RestoreDC really released it
  // and did not just report the old one.
  EXPECT_TRUE(DeleteObject(font));  // no longer selected
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, DisplayDcAndMulDivGiveTheFontHeight) {
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  // 14 * 96 / 72 is 18.67, which rounds to 19; negated, it is a font height that asks for a
  // 19-pixel em.
  EXPECT_EQ(-MulDiv(14, GetDeviceCaps(display, LOGPIXELSY), 72), -19);
  EXPECT_TRUE(DeleteDC(display));
  EXPECT_EQ(CreateDCW(u"PRINTER", nullptr, nullptr, nullptr), nullptr);

  struct Case {
    int number, numerator, denominator, result;
  };
  // Results round to the nearest integer with halves going away from zero: 1/2 gives 1 and 5/-2
  // gives -3. A zero denominator or a result beyond 32 bits gives -1. In the last row the product
  // needs 64 bits but the quotient fits, so it must succeed.
  const Case cases[] = {
      {14, 96, 72, 19},       {14, 120, 72, 23},
      {14, 144, 72, 28},      {-14, 96, 72, -19},
      {1, 1, 2, 1},           {-1, 1, 2, -1},
      {5, 1, -2, -3},         {1, 1, 0, -1},
      {0x7FFFFFFF, 2, 1, -1}, {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
