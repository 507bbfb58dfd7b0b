// GDI text calls as far as the stand-in has them: DrawTextW measuring with DT_CALCRECT (lines,
// wrapping, single line, empty text), the calls described to the draw-call recorder with the
// context's font, colour and background mode, and refused arguments.
#include <gtest/gtest.h>

#include <vector>

#include "internal/draw_calls.h"
#include "platform/win32.h"

namespace {

using platform::gdi::DrawCall;

class GdiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc = CreateCompatibleDC(nullptr);
    m_font =
        CreateFontW(20, 0, 0, 0, 0, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    m_previous = SelectObject(m_dc, m_font);
  }
  void TearDown() override {
    platform::gdi::SetDrawCallRecorder(nullptr);
    SelectObject(m_dc, m_previous);
    DeleteObject(m_font);
    DeleteDC(m_dc);
  }
  RECT Measure(const char16_t* text, UINT format, int width = 0) {
    RECT r{0, 0, width, 0};
    DrawTextW(m_dc, text, -1, &r, format | DT_CALCRECT);
    return r;
  }

  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

TEST_F(GdiTextTest, MeasuringGrowsTheRectangleToTheText) {
  const RECT one = Measure(u"abcd", 0);
  EXPECT_GT(one.right, 0);
  EXPECT_GT(one.bottom, 0);
  // Longer text is wider; a line break adds a line unless the text is one line.
  EXPECT_GT(Measure(u"abcdefgh", 0).right, one.right);
  EXPECT_EQ(Measure(u"ab\ncd", 0).bottom, 2 * one.bottom);
  EXPECT_EQ(Measure(u"ab\ncd", DT_SINGLELINE).bottom, one.bottom);
  // Word breaks wrap at the rectangle's width, between words.
  const RECT wrapped = Measure(u"abcd abcd abcd", DT_WORDBREAK, one.right + 1);
  EXPECT_EQ(wrapped.bottom, 3 * one.bottom);
  EXPECT_EQ(wrapped.right, one.right);
  // An empty text measures empty.
  const RECT empty = Measure(u"", 0);
  EXPECT_EQ(empty.right, 0);
  EXPECT_EQ(empty.bottom, 0);
}

TEST_F(GdiTextTest, DrawingCallsAreDescribedWithTheContextsState) {
  std::vector<DrawCall> calls;
  platform::gdi::SetDrawCallRecorder([&](const DrawCall& c) { calls.push_back(c); });
  SetTextColor(m_dc, RGB(9, 8, 7));
  SetBkMode(m_dc, TRANSPARENT);
  RECT r{1, 2, 300, 40};
  EXPECT_GT(DrawTextW(m_dc, u"Hello", -1, &r, DT_CENTER | DT_WORDBREAK), 0);
  EXPECT_TRUE(TextOutW(m_dc, 4, 5, u"Hi\0x", 3));
  RECT measured{0, 0, 0, 0};
  DrawTextW(m_dc, u"not drawn", -1, &measured, DT_CALCRECT);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, DrawCall::Kind::kDrawText);
  EXPECT_EQ(calls[0].text, u"Hello");
  EXPECT_EQ(calls[0].format, DT_CENTER | DT_WORDBREAK);
  EXPECT_EQ(calls[0].rect.left, 1);
  EXPECT_EQ(calls[0].font, m_font);
  EXPECT_EQ(calls[0].textColor, RGB(9, 8, 7));
  EXPECT_EQ(calls[0].bkMode, TRANSPARENT);
  EXPECT_EQ(calls[1].kind, DrawCall::Kind::kTextOut);
  EXPECT_EQ(calls[1].text, std::u16string(u"Hi\0", 3));
  EXPECT_EQ(calls[1].x, 4);
}

TEST_F(GdiTextTest, BadArgumentsAreRefused) {
  EXPECT_EQ(DrawTextW(m_dc, u"x", -1, nullptr, 0), 0);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawTextW(nullptr, u"x", -1, &r, 0), 0);
  EXPECT_FALSE(TextOutW(m_dc, 0, 0, u"x", -1));
  EXPECT_FALSE(TextOutW(m_dc, 0, 0, nullptr, 2));
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint32W(m_dc, u"x", 1, nullptr));
  ASSERT_TRUE(GetTextExtentPoint32W(m_dc, u"xy", 2, &size));
  EXPECT_GT(size.cx, 0);
}

}  // namespace
