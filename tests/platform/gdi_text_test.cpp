// GDI text on a memory DC over a DIB section: the metrics of logical fonts (Calibri's, the dialog
// font's, bold and italic), measuring, DrawTextW's clipping, alignment, word breaks, prefixes
// and one-line mode, TextOutW's opaque background, CJK fallback, control characters that draw
// and advance nothing, the caches, and refused arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/font_cache.h"
#include "gdi/font_match.h"
#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

// Wider than the 719-pixel rectangle used below plus its 7-pixel offset, so there are pixels on
// both sides to check for stray drawing.
constexpr int kWidth = 800;
constexpr int kHeight = 120;
// Text leaves alpha at zero, so a pixel it touches differs from this value even where the colour
// is close. Ink relies on that.
constexpr std::uint32_t kBackground = 0xFF202020;  // opaque dark grey, blue-green-red-alpha
constexpr char16_t kQuestion[] = u"Are you sure you want your system to?";

// A negative height gives the em and a positive one the whole cell. The caller owns the font,
// usually by handing it to Use.
HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL, BOOL italic = FALSE) {
  return CreateFontW(height, 0, 0, 0, weight, italic, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                     face);
}

// Gives each test a memory DC with an 800 x 120 DIB section selected, filled with the background,
// and white Calibri text in transparent mode. Tests draw through the DC and read the result
// straight from m_bits. The fixture owns the bitmap and the current font, and keeps the DC's
// original objects so that both can be deselected before deletion.
class GdiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<std::uint32_t*>(bits);
    m_previousBitmap = SelectObject(m_dc, m_bitmap);
    // Needs m_bits, so it can run only after the section exists.
    Clear();
    // The first call to Use, which is the one that captures the DC's own font for TearDown.
    Use(MakeFont(u"Calibri", -19));
    SetTextColor(m_dc, RGB(255, 255, 255));
    SetBkMode(m_dc, TRANSPARENT);
  }
  void TearDown() override {
    // The originals go back in first, since a font or bitmap that is still selected would refuse
    // deletion.
    SelectObject(m_dc, m_previousFont);
    DeleteObject(m_font);
    SelectObject(m_dc, m_previousBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }

  // Selects a font made for the test; the previous test font is deleted.
  void Use(HFONT font) {
    // The new font is selected before the old one is deleted; in the other order the old one would
    // still be in use and would survive.
    HGDIOBJ previous = SelectObject(m_dc, font);
    if (m_font == nullptr) {
      // Only the first call sees the DC's original font. Later calls displace a font that is not
      // the original, so the value must not be overwritten.
      m_previousFont = previous;
    } else {
      DeleteObject(m_font);
    }
    m_font = font;
  }
  void Clear() { std::fill(m_bits, m_bits + kWidth * kHeight, kBackground); }
  // Valid because the section is top-down with unpadded rows; x and y are not range-checked.
  std::uint32_t Pixel(int x, int y) const { return m_bits[y * kWidth + x]; }
  // Returns a copy, so a drawing can be kept and compared after Clear and another draw.
  std::vector<std::uint32_t> Pixels() const { return {m_bits, m_bits + kWidth * kHeight}; }

  // The bounding box of the pixels that differ from the background; empty when none do.
  RECT Ink() const {
    // Starts inside out, so the first ink pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
    RECT box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (Pixel(x, y) == kBackground) continue;
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
               std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
      }
    }
    // Any ink makes right at least 1, so 0 means none was found and the inside-out start value
    // must not escape.
    return box.right == 0 ? RECT{0, 0, 0, 0} : box;
  }
  bool Inside(const RECT& inner, const RECT& outer) const {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
  }
  RECT Measure(const char16_t* text, UINT format, int width = 0) {
    RECT r{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only resizes r. The starting width matters when words wrap;
    // otherwise 0 will do.
    DrawTextW(m_dc, text, -1, &r, format | DT_CALCRECT);
    return r;
  }
  SIZE Extent(std::u16string_view text) {
    SIZE size{};
    // The length comes from the view and not from a terminator, so embedded nulls are measured
    // too. The control character test depends on this.
    GetTextExtentPoint32W(m_dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
  }
  TEXTMETRICW Metrics() {
    TEXTMETRICW tm{};
    GetTextMetricsW(m_dc, &tm);
    return tm;
  }

  // Tests that need another interface language set uiLanguage here before they measure or draw.
  platform::ScriptedHost m_host;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  std::uint32_t* m_bits = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previousFont = nullptr;
};

TEST_F(GdiTextTest, LogicalFontsRealizeWithGdisMetrics) {
  const struct {
    const char16_t* face;
    int height;
    int weight;
    BOOL italic;
    LONG ppem;
    LONG cell;
  } cases[] = {
      // A negative height is the em, a positive one the cell from the Windows ascent and descent.
      {u"Calibri", -19, FW_NORMAL, FALSE, 19, 23},
      {u"Calibri", 18, FW_DONTCARE, FALSE, 15, 18},
      {u"Calibri", 18, FW_BOLD, FALSE, 15, 18},
      {u"Arial", -16, FW_NORMAL, TRUE, 16, 18},
      {u"MS Shell Dlg", -11, FW_NORMAL, FALSE, 11, 12},
  };
  for (const auto& c : cases) {
    // Use deletes the font of the previous row, so the loop leaves only the last one for TearDown.
    Use(MakeFont(c.face, c.height, c.weight, c.italic));
    const TEXTMETRICW tm = Metrics();
    const std::string name = platform::Utf16ToUtf8(c.face) + " " + std::to_string(c.height);
    // Cell height less internal leading is the em. For Calibri at -19 the cell is 23 with a
    // leading of 4; for a positive 18 the cell is 18 and the em 15.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.ppem) << name;
    EXPECT_EQ(tm.tmHeight, c.cell) << name;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << name;
    EXPECT_GT(tm.tmAveCharWidth, 0) << name;
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth) << name;
    // FW_DONTCARE is realized as FW_NORMAL, so the metrics report the weight in use and not the
    // one requested.
    EXPECT_EQ(tm.tmWeight, c.weight == FW_BOLD ? FW_BOLD : FW_NORMAL) << name;
    EXPECT_EQ(tm.tmItalic != 0, c.italic != 0) << name;
    // The fonts ask for DEFAULT_CHARSET; the metrics name a concrete one.
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET) << name;
    // A variable-pitch TrueType outline font of the sans-serif family.
    EXPECT_EQ(tm.tmPitchAndFamily, TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS)
        << name;
    EXPECT_EQ(tm.tmDigitizedAspectY, 96) << name;
  }
}

TEST_F(GdiTextTest, StockFontsRealizeInTheDialogFace) {
  const struct {
    int stock;
    LONG height;
    LONG weight;
  } cases[] = {
      {DEFAULT_GUI_FONT, 12, FW_NORMAL},  // -11: an 11-pixel em
      {ANSI_VAR_FONT, 12, FW_NORMAL},     // a 12-pixel cell
      {SYSTEM_FONT, 16, FW_BOLD},         // a 16-pixel cell
  };
  for (const auto& c : cases) {
    // Selected directly and not through Use, which would take ownership and later delete a stock
    // object. Meanwhile m_font stays alive but unselected.
    SelectObject(m_dc, GetStockObject(c.stock));
    const TEXTMETRICW tm = Metrics();
    EXPECT_EQ(tm.tmHeight, c.height) << c.stock;
    EXPECT_EQ(tm.tmWeight, c.weight) << c.stock;
    EXPECT_GT(Extent(u"Sleep").cx, 0) << c.stock;
  }
  // Puts the fixture's font back so that m_font again names the selected one.
  SelectObject(m_dc, m_font);
}

// Calls MatchFace directly and so needs neither a DC nor the fixture.
TEST(FontMatchTest, WindowsFamiliesMapToTheirMetricCompatibleFaces) {
  const struct {
    const char16_t* face;
    int weight;
    const char* file;
  } cases[] = {
      {u"Calibri", FW_NORMAL, "Carlito-Regular"},
      {u"Calibri", FW_BOLD, "Carlito-Bold"},
      {u"Arial", FW_NORMAL, "LiberationSans-Regular"},
      {u"MS Shell Dlg", FW_NORMAL, "LiberationSans-Regular"},
      {u"MS Shell Dlg 2", FW_NORMAL, "LiberationSans-Regular"},
      {u"Tahoma", FW_NORMAL, "LiberationSans-Regular"},
      {u"Microsoft Sans Serif", FW_NORMAL, "LiberationSans-Regular"},
      {u"", FW_NORMAL, "LiberationSans-Regular"},
  };
  for (const auto& c : cases) {
    platform::gdi::FontFile file;
    ASSERT_TRUE(platform::gdi::MatchFace(c.face, c.weight, false, &file));
    // Searches for the name anywhere in the path, so the directory and the extension may differ
    // between systems.
    EXPECT_NE(file.path.find(c.file), std::string::npos)
        << platform::Utf16ToUtf8(c.face) << ": " << file.path;
  }
}

TEST_F(GdiTextTest, TheQuestionMeasuresAsCalibriNotAsAPlaceholder) {
  const SIZE extent = Extent(kQuestion);
  // The bounds leave room for small differences in advances, while a face of clearly different
  // width falls outside them.
  EXPECT_GT(extent.cx, 280);
  EXPECT_LT(extent.cx, 320);
  EXPECT_EQ(extent.cy, 23);
  // 719 pixels are more than the text needs, so it stays on one line. The measured right edge
  // shrinks to the text's width, and centring does not move it.
  const RECT measured = Measure(kQuestion, DT_CENTER | DT_WORDBREAK, 719);
  EXPECT_EQ(measured.right, extent.cx);
  EXPECT_EQ(measured.bottom, 23);
  // Hinted integer advances add up: the text measures as its parts do.
  EXPECT_EQ(Extent(u"Are you sure").cx + Extent(u" you want your system to?").cx, extent.cx);
}

TEST_F(GdiTextTest, MeasuringGrowsTheRectangleToTheText) {
  const LONG line = Metrics().tmHeight;
  const RECT one = Measure(u"abcd", 0);
  EXPECT_EQ(one.right, Extent(u"abcd").cx);
  EXPECT_EQ(one.bottom, line);
  // The width one.right + 1 holds a single "abcd" but not "abcd abcd", which gives three lines. In
  // the long word row "abcdabcd" cannot fit beside or under "ab" within the width, so it takes its
  // own line and pushes the right edge out. Empty text measures 0 high, not one line.
  const struct {
    const char* name;
    const char16_t* text;
    UINT format;
    int width;
    LONG right;
    LONG bottom;
  } cases[] = {
      {"line breaks", u"one\r\ntwo three", 0, 0, Extent(u"two three").cx, 2 * line},
      {"one line: breaks are spaces", u"ab\ncd", DT_SINGLELINE, 0, Extent(u"ab cd").cx, line},
      {"word breaks", u"abcd abcd abcd", DT_WORDBREAK, one.right + 1, one.right, 3 * line},
      {"a long word widens the rectangle", u"ab abcdabcd", DT_WORDBREAK, one.right,
       Extent(u"abcdabcd").cx, 2 * line},
      {"prefix", u"&abcd", 0, 0, one.right, line},
      {"tabs expand to eight average widths", u"a\tb", DT_EXPANDTABS, 0,
       8 * Metrics().tmAveCharWidth + Extent(u"b").cx, line},
      {"tabs unexpanded advance nothing", u"a\tb", 0, 0, Extent(u"ab").cx, line},
      {"empty", u"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const RECT r = Measure(c.text, c.format, c.width);
    EXPECT_EQ(r.right, c.right) << c.name;
    EXPECT_EQ(r.bottom, c.bottom) << c.name;
  }
}

TEST_F(GdiTextTest, DrawTextClipsToItsRectangleUnlessNoClip) {
  // The question is wider than the rectangle: clipped to it, or drawn past it with DT_NOCLIP.
  const RECT rect{20, 10, 220, 40};
  const struct {
    UINT format;
    bool outside;
  } cases[] = {{DT_SINGLELINE, false}, {DT_SINGLELINE | DT_NOCLIP, true}};
  for (const auto& c : cases) {
    Clear();
    // A fresh copy for each row, because the call takes a modifiable rectangle.
    RECT r = rect;
    // The return value is the height of the text, one 23-pixel line, whether or not clipping cut
    // it.
    EXPECT_EQ(DrawTextW(m_dc, kQuestion, -1, &r, c.format), 23);
    const RECT ink = Ink();
    // Proves that something was drawn, so the edge checks below are made on real ink.
    EXPECT_LT(ink.left, ink.right) << c.format;
    EXPECT_EQ(Inside(ink, rect), !c.outside) << c.format;
    // Clipped ink must still reach the last column or the one before it, so text that stops early
    // fails too. Unclipped text starting at 20 runs to about 300, well past the 270 demanded.
    EXPECT_GE(ink.right, c.outside ? rect.right + 50 : rect.right - 1) << c.format;
  }
  // White text pixels exist inside; none outside.
  Clear();
  RECT r{7, 51, 7 + 719, 51 + 30};
  DrawTextW(m_dc, kQuestion, -1, &r, DT_CENTER | DT_WORDBREAK);
  bool white = false;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inside) {
        // An assertion that ends the test at the first stray pixel, where an expectation could
        // report tens of thousands.
        ASSERT_EQ(Pixel(x, y), kBackground) << x << "," << y;
      }
      // Alpha is masked off because text leaves it zero; only the colour has to be white.
      white = white || (Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
  }
  EXPECT_TRUE(white);
}

TEST_F(GdiTextTest, AlignmentPlacesEachLineInTheRectangle) {
  const RECT rect{10, 5, 410, 95};
  const LONG width = Extent(u"Sleep").cx;
  const LONG line = Metrics().tmHeight;
  RECT r = rect;
  // The left-aligned drawing is the reference. Other rows are compared as offsets from its ink, so
  // the blank space around the glyphs cancels out.
  DrawTextW(m_dc, u"Sleep", -1, &r, DT_LEFT);
  const RECT left = Ink();
  // The rectangle is 400 x 90. With a 23-pixel line, the middle row moves down (90 - 23) / 2 = 33
  // pixels and the bottom row 67. DT_VCENTER without DT_SINGLELINE has no effect, hence the zeros
  // in the last row.
  const struct {
    const char* name;
    UINT format;
    LONG dx;
    LONG dy;
  } cases[] = {
      {"centre", DT_CENTER, (400 - width) / 2, 0},
      {"right", DT_RIGHT, 400 - width, 0},
      {"centre, middle", DT_CENTER | DT_VCENTER | DT_SINGLELINE, (400 - width) / 2,
       (90 - line) / 2},
      {"bottom", DT_BOTTOM | DT_SINGLELINE, 0, 90 - line},
      {"middle needs one line", DT_VCENTER, 0, 0},
  };
  for (const auto& c : cases) {
    Clear();
    r = rect;
    DrawTextW(m_dc, u"Sleep", -1, &r, c.format);
    const RECT ink = Ink();
    EXPECT_EQ(ink.left - left.left, c.dx) << c.name;
    // Checking the right edge as well as the left shows that the ink moved without changing width.
    EXPECT_EQ(ink.right - left.right, c.dx) << c.name;
    EXPECT_EQ(ink.top - left.top, c.dy) << c.name;
  }
  // Centred text's ink sits in the middle of the rectangle within a pixel.
  Clear();
  r = rect;
  DrawTextW(m_dc, u"Do nothing", -1, &r, DT_CENTER);
  const RECT ink = Ink();
  // Compares the sums of the edges, which are twice the centres, so a difference of 2 is one pixel
  // and nothing is lost to integer halving.
  EXPECT_LE(std::abs((ink.left + ink.right) - (rect.left + rect.right)), 2);
}

TEST_F(GdiTextTest, WordBreaksWrapBetweenWords) {
  // Wrapped text draws as its words placed line by line.
  const LONG line = Metrics().tmHeight;
  const LONG width = Extent(u"Are you sure you want").cx;
  // The width holds the first five words with 2 pixels to spare, too little for "your", so the
  // break has to come there.
  RECT r{0, 0, width + 2, kHeight};
  EXPECT_EQ(DrawTextW(m_dc, kQuestion, -1, &r, DT_WORDBREAK), 2 * line);
  const std::vector<std::uint32_t> wrapped = Pixels();
  Clear();
  // The 21 characters stop before the space at the break. That space must leave no trace, least of
  // all an indent on the second line.
  TextOutW(m_dc, 0, 0, u"Are you sure you want", 21);
  TextOutW(m_dc, 0, line, u"your system to?", 15);
  // Compared inside EXPECT_TRUE so that a failure does not print two lists of 96,000 pixels.
  EXPECT_TRUE(Pixels() == wrapped);
}

TEST_F(GdiTextTest, APrefixUnderlinesTheNextCharacter) {
  const LONG s = Extent(u"S").cx;
  const LONG baseline = Metrics().tmAscent;
  const struct {
    const char* name;
    const char16_t* text;
    UINT format;
    bool underlined;
    const char16_t* shown;
  } cases[] = {
      {"prefix", u"&Sleep", 0, true, u"Sleep"},
      {"no prefix", u"&Sleep", DT_NOPREFIX, false, u"&Sleep"},
      {"double ampersand", u"&&Sleep", 0, false, u"&Sleep"},
  };
  for (const auto& c : cases) {
    Clear();
    RECT r{0, 0, kWidth, kHeight};
    DrawTextW(m_dc, c.text, -1, &r, c.format);
    const std::vector<std::uint32_t> drawn = Pixels();
    // The underline is a row below the baseline, as wide as the character's advance.
    int underline = 0;
    // Looks at the three rows under the baseline and keeps the highest count of pure white pixels
    // in any of them, so the exact row of the underline is left open.
    for (int y = baseline + 1; y < baseline + 4; ++y) {
      int run = 0;
      for (int x = 0; x < s; ++x) run += (Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      underline = std::max(underline, run);
    }
    // Only a row that is white across the full advance of "S" counts as an underline; scattered
    // glyph pixels fall short of it.
    EXPECT_EQ(underline == s, c.underlined) << c.name;
    // Apart from the underline, the text draws as what it shows.
    Clear();
    TextOutW(m_dc, 0, 0, c.shown, static_cast<int>(std::char_traits<char16_t>::length(c.shown)));
    // The underlined row must differ from plain "Sleep", while the other two must match their
    // shown text pixel for pixel.
    EXPECT_EQ(Pixels() == drawn, !c.underlined) << c.name;
  }
}

TEST_F(GdiTextTest, AnOpaqueBackgroundFillsTheCell) {
  SetBkMode(m_dc, OPAQUE);
  SetBkColor(m_dc, RGB(200, 0, 0));
  ASSERT_TRUE(TextOutW(m_dc, 10, 20, u"Hi", 2));
  const SIZE cell = Extent(u"Hi");
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 10 && x < 10 + cell.cx && y >= 20 && y < 20 + cell.cy;
      // Inside: the background colour, or blended from it towards white.
      const std::uint32_t p = Pixel(x, y);
      if (inside) {
        // Red is 200 in the background and 255 in the text, so no blend of the two can fall below
        // 200.
        ASSERT_GE((p >> 16) & 0xFF, 200u) << x << "," << y;
        // Green and blue both run from 0 to 255 with the same coverage, so they stay equal at
        // every blend.
        ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF) << x << "," << y;
      } else {
        ASSERT_EQ(p, kBackground) << x << "," << y;
      }
    }
  }
}

TEST_F(GdiTextTest, TextIsBlendedByCoverageAndLeavesAlphaZero) {
  // The three channels behave differently against the grey 0x20: red rises to 255, green rises to
  // 128 and blue falls to 0. Swapped channels would break the bounds below.
  SetTextColor(m_dc, RGB(255, 128, 0));
  TextOutW(m_dc, 4, 4, u"W", 1);
  int full = 0;
  int partial = 0;
  for (std::uint32_t p : Pixels()) {
    if (p == kBackground) continue;
    // Holds even though the background's alpha was 0xFF: drawing text clears the alpha byte of the
    // pixels it changes.
    EXPECT_EQ(p >> 24, 0u);
    const std::uint32_t red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
    // Each channel lies between the background's 0x20 and the text colour's.
    EXPECT_GE(red, 0x20u);
    EXPECT_LE(green, 128u);
    EXPECT_LE(blue, 0x20u);
    // Red at 255 means full coverage; values strictly between 0x20 and 255 are partly covered
    // pixels.
    full += red == 255;
    partial += red > 0x20 && red < 255;
  }
  EXPECT_GT(full, 0);
  EXPECT_GT(partial, 0);  // antialiased edges
}

TEST_F(GdiTextTest, CharactersTheFontLacksComeFromAFallbackFace) {
  const struct {
    const char* name;
    LANGID language;
    const char16_t* text;
  } cases[] = {
      {"chinese", 0x0804, u"您确定要让系统执行以下操作吗？"},
      {"korean", 0x0412, u"절전 모드"},
      {"korean on an english interface", 0x0409, u"최대 절전"},
      {"japanese", 0x0411, u"シャットダウン"},
  };
  for (const auto& c : cases) {
    // Set ahead of both the measuring and the drawing, so the two work under the same language.
    m_host.uiLanguage = c.language;
    Clear();
    const SIZE extent = Extent(c.text);
    // The font's em is 19 pixels, so the text must measure wider than one em.
    EXPECT_GT(extent.cx, 19) << c.name;
    RECT r{0, 0, kWidth, kHeight};
    DrawTextW(m_dc, c.text, -1, &r, DT_SINGLELINE);
    const RECT ink = Ink();
    // Ink over more than half the measured width shows that glyphs were drawn and not merely given
    // advances.
    EXPECT_GT(ink.right - ink.left, extent.cx / 2) << c.name;
    EXPECT_LE(ink.right, extent.cx + 1) << c.name;
  }
}

TEST_F(GdiTextTest, ControlCharactersDrawAndAdvanceNothing) {
  const struct {
    const char* name;
    LANGID language;
    std::u16string text;
  } cases[] = {
      {"english", 0x0409, u"Sleep"},
      {"korean caption", 0x0412, u"절전"},
      {"chinese caption", 0x0804, u"睡眠"},
  };
  for (const auto& c : cases) {
    m_host.uiLanguage = c.language;
    // The null is part of the string's size, and that size is passed on explicitly, so the drawing
    // code really receives it.
    const std::u16string withNull = c.text + u'\0';
    // Controls go on both sides of the text. One in front would shift all that follows if it
    // advanced; one behind would show up only in the extent.
    const std::u16string withControls = u'\x01' + c.text + u"\x1F\x7F";
    Clear();
    TextOutW(m_dc, 3, 3, c.text.data(), static_cast<int>(c.text.size()));
    const std::vector<std::uint32_t> plain = Pixels();
    for (const std::u16string& text : {withNull, withControls}) {
      Clear();
      TextOutW(m_dc, 3, 3, text.data(), static_cast<int>(text.size()));
      EXPECT_TRUE(Pixels() == plain) << c.name;
      EXPECT_EQ(Extent(text).cx, Extent(c.text).cx) << c.name;
    }
  }
}

TEST_F(GdiTextTest, ASecondDrawUsesTheCachesOnly) {
  m_host.uiLanguage = 0x0412;
  // Latin and Korean together, so that both the selected face and a fallback face are exercised.
  const char16_t text[] = u"Sleep 절전";
  RECT r{0, 0, kWidth, kHeight};
  // This draw fills the caches, so the counters must be read after it and not before.
  DrawTextW(m_dc, text, -1, &r, DT_CENTER | DT_WORDBREAK);
  const platform::gdi::FontCacheCounters before = platform::gdi::FontCacheStats();
  const int queries = platform::gdi::FontQueryCount();
  // Again, and through a new font object of the same description.
  DrawTextW(m_dc, text, -1, &r, DT_CENTER | DT_WORDBREAK);
  // A different handle with an equal description: the caches have to recognise the description for
  // the counters to stay still.
  Use(MakeFont(u"Calibri", -19));
  DrawTextW(m_dc, text, -1, &r, DT_CENTER | DT_WORDBREAK);
  // A different function and position, with the same 8 characters: five letters, a space and two
  // syllables.
  TextOutW(m_dc, 0, 40, text, 8);
  const platform::gdi::FontCacheCounters after = platform::gdi::FontCacheStats();
  // Unchanged counters mean no face was opened and no glyph rendered again; the query count below
  // covers font lookups.
  EXPECT_EQ(after.facesOpened, before.facesOpened);
  EXPECT_EQ(after.glyphsRendered, before.glyphsRendered);
  EXPECT_EQ(platform::gdi::FontQueryCount(), queries);
}

TEST_F(GdiTextTest, BadArgumentsAreRefused) {
  EXPECT_EQ(DrawTextW(m_dc, u"x", -1, nullptr, 0), 0);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextW(nullptr, u"x", -1, &r, 0), 0);
  // TextOutW needs a real count. The -1 that DrawTextW accepts for null-terminated text is refused
  // here.
  EXPECT_FALSE(TextOutW(m_dc, 0, 0, u"x", -1));
  EXPECT_FALSE(TextOutW(m_dc, 0, 0, nullptr, 2));
  EXPECT_FALSE(GetTextExtentPoint32W(m_dc, u"x", 1, nullptr));
  EXPECT_FALSE(GetTextMetricsW(nullptr, nullptr));
  // The section still holds the fill from SetUp, so this shows that none of the refused calls drew
  // before failing.
  EXPECT_EQ(Pixels(), std::vector<std::uint32_t>(kWidth * kHeight, kBackground));
}

}  // namespace
