// GDI text in complex and right-to-left scripts, seen on a memory DC's pixels: Arabic letters
// join, Hebrew words read right to left with their numbers left to right, a Devanagari conjunct
// is one cluster, a Thai mark takes no advance, DT_RTLREADING reorders a mixed line, mixed
// scripts find a face for every character and measure what they draw, and Latin inside
// processed text draws exactly as plain text does.
//
// Where a character lands is found with DrawTextW's prefix: the text is drawn once with a '&'
// before that character and once without, and the underline is what differs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/font_cache.h"
#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 60;
constexpr std::uint32_t kBackground = 0xFF000000;
constexpr RECT kArea{20, 10, 20 + 560, 10 + 40};

struct Span {
  int left = 0;
  int right = 0;  // exclusive; left == right: nothing
  int Centre2() const { return left + right; }
};

class GdiShapingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<std::uint32_t*>(bits);
    m_previousBitmap = SelectObject(m_dc, m_bitmap);
    m_font = CreateFontW(-19, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                         u"Calibri");
    m_previousFont = SelectObject(m_dc, m_font);
    SetTextColor(m_dc, RGB(255, 255, 255));
    SetBkMode(m_dc, TRANSPARENT);
  }
  void TearDown() override {
    SelectObject(m_dc, m_previousFont);
    DeleteObject(m_font);
    SelectObject(m_dc, m_previousBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }

  std::vector<std::uint32_t> Draw(std::u16string_view text, UINT format) {
    std::fill(m_bits, m_bits + kWidth * kHeight, kBackground);
    RECT r = kArea;
    DrawTextW(m_dc, text.data(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE);
    return {m_bits, m_bits + kWidth * kHeight};
  }
  // The columns with ink, as a span, and whether every column between has some.
  static Span InkColumns(const std::vector<std::uint32_t>& pixels, bool* connected = nullptr) {
    std::vector<bool> columns(kWidth, false);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (pixels[y * kWidth + x] != kBackground) columns[x] = true;
      }
    }
    Span span{kWidth, 0};
    for (int x = 0; x < kWidth; ++x) {
      if (!columns[x]) continue;
      span.left = std::min(span.left, x);
      span.right = x + 1;
    }
    if (connected != nullptr) {
      *connected = span.left < span.right &&
                   std::all_of(columns.begin() + span.left, columns.begin() + span.right,
                               [](bool ink) { return ink; });
    }
    return span.left < span.right ? span : Span{};
  }
  // The columns of the underline that a '&' at `at` gives the character after it.
  Span UnderlineOf(std::u16string text, std::size_t at, UINT format) {
    const std::vector<std::uint32_t> plain = Draw(text, format | DT_NOPREFIX);
    text.insert(at, 1, u'&');
    const std::vector<std::uint32_t> marked = Draw(text, format);
    std::vector<std::uint32_t> difference(plain.size(), kBackground);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] != marked[i]) difference[i] = marked[i];
    }
    return InkColumns(difference);
  }
  LONG Extent(std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(m_dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  platform::ScriptedHost m_host;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  std::uint32_t* m_bits = nullptr;
  HGDIOBJ m_previousBitmap = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previousFont = nullptr;
};

TEST_F(GdiShapingTest, CharactersLandInVisualOrder) {
  // Each case marks characters by their index in the text; they must appear on the line from
  // left to right in the order given.
  const struct {
    const char* name;
    std::u16string text;
    UINT format;
    std::vector<std::size_t> leftToRight;
  } cases[] = {
      // An Arabic word reads right to left: its first letter is rightmost.
      {"arabic word", u"بيت", 0, {2, 1, 0}},
      // Hebrew words in a left-to-right paragraph keep right to left, and so does their order;
      // the number between them stays left to right.
      {"hebrew with a number", u"שלום 123 עולם", 0, {9, 5, 7, 0}},
      {"latin then hebrew", u"abc דגה!", 0, {0, 6, 4, 7}},
      // A right-to-left paragraph puts the first run on the right and the final neutral, which
      // takes the paragraph's direction, on the left.
      {"latin then hebrew, right-to-left reading", u"abc דגה!", DT_RTLREADING, {7, 6, 4, 0}},
      {"latin with a full stop, right-to-left reading", u"Sleep.", DT_RTLREADING, {5, 0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> centres;
    for (std::size_t at : c.leftToRight) {
      const Span underline = UnderlineOf(c.text, at, c.format);
      ASSERT_LT(underline.left, underline.right) << "character " << at;
      centres.push_back(underline.Centre2());
    }
    EXPECT_TRUE(std::is_sorted(centres.begin(), centres.end()) &&
                std::adjacent_find(centres.begin(), centres.end()) == centres.end())
        << ::testing::PrintToString(centres);
  }
}

TEST_F(GdiShapingTest, ShapedGlyphsJoinGroupAndStack) {
  const struct {
    const char* name;
    std::u16string text;
    // Facts about the text's ink and advance.
    bool connected;                // one run of ink, no empty column inside
    std::u16string partsApart;     // the same letters one by one, with spaces between
    bool narrowerThanParts;        // its advance is less than its letters' one by one
    std::u16string sameAdvanceAs;  // a text whose advance it must have
    bool firstClusterIsAll;        // the first character's cluster spans the whole text
  } cases[] = {
      // Arabic letters join: connected ink, narrower than their isolated forms.
      {"arabic joins", u"بيت", true, u"ب ي ت", true, u"", false},
      // A conjunct: ka, virama and ssa make one cluster.
      {"devanagari conjunct", u"क्ष", true, u"", false, u"", true},
      // The same consonants without the virama stay two clusters.
      {"devanagari two letters", u"कष", false, u"", false, u"", false},
      // A Thai vowel and a tone mark sit on their consonant and advance nothing.
      {"thai marks", u"กี่", true, u"", false, u"ก", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool connected = false;
    const Span ink = InkColumns(Draw(c.text, 0), &connected);
    ASSERT_LT(ink.left, ink.right);
    if (c.connected) {
      EXPECT_TRUE(connected);
    }
    if (!c.partsApart.empty()) {
      bool apartConnected = true;
      InkColumns(Draw(c.partsApart, 0), &apartConnected);
      EXPECT_FALSE(apartConnected);
    }
    if (c.narrowerThanParts) {
      LONG parts = 0;
      for (char16_t letter : c.text) parts += Extent(std::u16string(1, letter));
      EXPECT_LT(Extent(c.text), parts);
    }
    if (!c.sameAdvanceAs.empty()) {
      EXPECT_EQ(Extent(c.text), Extent(c.sameAdvanceAs));
    }
    const Span first = UnderlineOf(c.text, 0, 0);
    EXPECT_EQ(first.right - first.left == Extent(c.text), c.firstClusterIsAll)
        << first.right - first.left << " of " << Extent(c.text);
  }
}

TEST_F(GdiShapingTest, MixedScriptsDrawEveryCharacterAndMeasureWhatTheyDraw) {
  const struct {
    const char* name;
    LANGID language;
    std::u16string text;
  } cases[] = {
      {"latin, arabic and chinese", 0x0409, u"Sleep سكون 睡眠"},
      {"the same under an arabic interface", 0x0401, u"Sleep سكون 睡眠"},
      {"hindi, thai and hebrew", 0x0439, u"स्लीप พักเครื่อง שינה"},
      {"a number inside arabic", 0x0401, u"سكون 2026 إسبات"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.uiLanguage = c.language;
    const int missingBefore = platform::gdi::FontCacheStats().missingGlyphs;
    const Span ink = InkColumns(Draw(c.text, 0));
    RECT measured{0, 0, 0, 0};
    DrawTextW(m_dc, c.text.data(), static_cast<int>(c.text.size()), &measured, DT_CALCRECT);
    EXPECT_EQ(platform::gdi::FontCacheStats().missingGlyphs, missingBefore);
    const LONG extent = Extent(c.text);
    EXPECT_EQ(measured.right, extent);
    // Left-aligned from the area's left edge: the ink starts there and ends within the extent,
    // give or take a side bearing.
    EXPECT_GE(ink.left, kArea.left - 1);
    EXPECT_LE(ink.left, kArea.left + 4);
    EXPECT_LE(ink.right, kArea.left + extent + 2);
    EXPECT_GE(ink.right, kArea.left + extent - 4);
  }
}

TEST_F(GdiShapingTest, FallbackFacesOfShapedRunsStayInsideTheCell) {
  // Drawn without clipping, the glyphs of the tall fallback faces (their vowel signs and marks
  // above) stay between the cell's top and its bottom.
  TEXTMETRICW tm{};
  GetTextMetricsW(m_dc, &tm);
  for (const char16_t* text : {u"ماذا تريد أن يفعل النظام الآن؟", u"आप अभी क्या करवाना चाहते हैं?",
                               u"คุณต้องการให้ระบบทำอะไรตอนนี้", u"מה ברצונך שהמערכת תעשה?"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(text));
    std::fill(m_bits, m_bits + kWidth * kHeight, kBackground);
    RECT r{10, 10, kWidth - 10, 11};
    DrawTextW(m_dc, text, -1, &r, DT_NOCLIP);
    int top = kHeight, bottom = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (m_bits[y * kWidth + x] == kBackground) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    EXPECT_GE(top, 10);
    EXPECT_LE(bottom, 10 + tm.tmHeight);
  }
}

TEST_F(GdiShapingTest, LatinInProcessedTextDrawsAsPlainText) {
  // Right-to-left reading sends the text through the script processor; a Latin run without
  // neutrals at its ends keeps its order and its glyphs, pixel for pixel.
  for (const char16_t* text : {u"Are you sure", u"Ruhezustand", u"Tắt máy"}) {
    EXPECT_TRUE(Draw(text, DT_RTLREADING) == Draw(text, 0)) << platform::Utf16ToUtf8(text);
    RECT plain{0, 0, 0, 0};
    RECT processed{0, 0, 0, 0};
    DrawTextW(m_dc, text, -1, &plain, DT_CALCRECT);
    DrawTextW(m_dc, text, -1, &processed, DT_CALCRECT | DT_RTLREADING);
    EXPECT_EQ(processed.right, plain.right);
  }
}

TEST_F(GdiShapingTest, WordBreaksFallBetweenShapedWords) {
  // An Arabic line wrapped at its spaces: each line is narrower than the rectangle and the two
  // lines hold the whole text's ink height twice.
  const std::u16string text = u"ماذا تريد أن يفعل النظام الآن؟";
  const LONG whole = Extent(text);
  RECT r{0, 0, whole * 2 / 3, 0};
  DrawTextW(m_dc, text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
  TEXTMETRICW tm{};
  GetTextMetricsW(m_dc, &tm);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  EXPECT_LE(r.right, whole * 2 / 3);
  EXPECT_GT(r.right, whole / 3);
}

TEST_F(GdiShapingTest, ShapedRunsAndFallbackAnswersAreCached) {
  m_host.uiLanguage = 0x0401;
  const std::u16string text = u"إيقاف التشغيل";
  Draw(text, 0);
  const platform::gdi::FontCacheCounters before = platform::gdi::FontCacheStats();
  Draw(text, 0);
  Extent(text);
  const platform::gdi::FontCacheCounters after = platform::gdi::FontCacheStats();
  EXPECT_EQ(after.runsShaped, before.runsShaped);
  EXPECT_EQ(after.glyphsRendered, before.glyphsRendered);
  EXPECT_EQ(after.facesOpened, before.facesOpened);
}

}  // namespace
