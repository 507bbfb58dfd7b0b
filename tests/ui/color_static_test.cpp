// The colour label: the font copied at binding, the 14-point Calibri font at the display's
// resolution, painting its text (or an icon) with its own colour, font, alignment and offsets
// on a transparent background, and never erasing.
#include <cstring>

#include "gdi/dc.h"
#include "gdi/draw_calls.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

class ColorStaticTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_parent = ::CreateWindowExW(0, WC_STATICW, u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
  }
  void TearDown() override {
    if (m_label.m_hWnd != nullptr) m_label.DestroyWindow();
    ::DestroyWindow(m_parent);
    UiTest::TearDown();
  }

  // A static control of the given style, bound to m_label.
  void Bind(DWORD style, HFONT font = nullptr) {
    HWND control = ::CreateWindowExW(WS_EX_TRANSPARENT, WC_STATICW, u"Which power option?",
                                     WS_CHILD | WS_VISIBLE | style, 3, 5, 719, 30, m_parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_QUESTION)),
                                     nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    if (font != nullptr) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    ASSERT_TRUE(m_label.SubclassWindow(control));
  }

  // Paints the label now and gives the drawing calls it made.
  std::vector<platform::gdi::DrawCall> Paint() {
    std::vector<platform::gdi::DrawCall> calls;
    platform::gdi::SetDrawCallRecorder(
        [&](const platform::gdi::DrawCall& call) { calls.push_back(call); });
    m_label.Invalidate(FALSE);
    m_label.UpdateWindow();
    platform::gdi::SetDrawCallRecorder(nullptr);
    return calls;
  }

  HWND m_parent = nullptr;
  CXColorStatic m_label;
};

bool SameFont(HGDIOBJ a, HGDIOBJ b) {
  LOGFONTW fa{};
  LOGFONTW fb{};
  return ::GetObjectW(a, sizeof(fa), &fa) != 0 && ::GetObjectW(b, sizeof(fb), &fb) != 0 &&
         std::memcmp(&fa, &fb, sizeof(fa)) == 0;
}

TEST_F(ColorStaticTest, ConstructionTakesTheButtonTextColour) {
  EXPECT_EQ(m_label.m_textColor, ::GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(m_label.m_textOffsetX, 0);
  EXPECT_EQ(m_label.m_textOffsetY, 0);
  EXPECT_EQ(m_label.m_icon, nullptr);
  EXPECT_EQ(m_label.m_font.GetSafeHandle(), nullptr);
}

TEST_F(ColorStaticTest, BindingCopiesTheControlsFontOrTheStockGuiFont) {
  HFONT own = ::CreateFontW(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            u"Arial");
  const struct {
    const char* name;
    HFONT controlFont;
    HGDIOBJ copied;
  } cases[] = {
      {"own font", own, own},
      {"no font", nullptr, ::GetStockObject(DEFAULT_GUI_FONT)},
  };
  for (const auto& c : cases) {
    Bind(SS_CENTER, c.controlFont);
    ASSERT_NE(m_label.m_font.GetSafeHandle(), nullptr) << c.name;
    EXPECT_NE(m_label.m_font.GetSafeHandle(), c.copied) << c.name;
    EXPECT_TRUE(SameFont(m_label.m_font.GetSafeHandle(), c.copied)) << c.name;
    // The control keeps its own font.
    EXPECT_EQ(reinterpret_cast<HFONT>(m_label.SendMessage(WM_GETFONT)), c.controlFont) << c.name;
    m_label.DestroyWindow();
  }
  ::DeleteObject(own);
}

TEST_F(ColorStaticTest, TheLabelFontIsFourteenPointCalibriAtTheDisplaysResolution) {
  const struct {
    int dpi;
    LONG height;
  } cases[] = {{96, -19}, {120, -23}, {144, -28}};
  for (const auto& c : cases) {
    host.display.info.dpi = static_cast<UINT>(c.dpi);
    m_label.SetLabelFont();
    HGDIOBJ previous = m_label.m_font.GetSafeHandle();
    LOGFONTW font{};
    ASSERT_NE(::GetObjectW(m_label.m_font.GetSafeHandle(), sizeof(font), &font), 0);
    LOGFONTW expected{};
    expected.lfHeight = c.height;
    expected.lfWeight = FW_NORMAL;
    std::memcpy(expected.lfFaceName, u"Calibri", sizeof(u"Calibri"));
    EXPECT_EQ(std::memcmp(&font, &expected, sizeof(font)), 0) << c.dpi << " dpi: " << font.lfHeight;
    // Replacing the font frees the previous one.
    m_label.SetLabelFont();
    EXPECT_EQ(::GetObjectType(previous), 0u) << c.dpi;
  }
}

TEST_F(ColorStaticTest, PaintingDrawsTheTextInItsOwnColourFontAndAlignment) {
  using platform::gdi::DrawCall;
  const struct {
    const char* name;
    DWORD style;
    POINT offset;
    UINT format;
  } cases[] = {
      {"centred", SS_CENTER, {0, 0}, DT_CENTER | DT_WORDBREAK},
      {"right", SS_RIGHT, {0, 0}, DT_RIGHT | DT_WORDBREAK},
      {"left", SS_LEFT, {0, 0}, DT_LEFT | DT_WORDBREAK},
      {"one centred line", SS_LEFT | SS_CENTERIMAGE, {0, 0}, DT_LEFT | DT_VCENTER | DT_SINGLELINE},
      {"centred both ways",
       SS_CENTER | SS_CENTERIMAGE,
       {0, 0},
       DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {"offsets move the left and top edges only", SS_CENTER, {7, -3}, DT_CENTER | DT_WORDBREAK},
  };
  for (const auto& c : cases) {
    Bind(c.style);
    m_label.m_textColor = RGB(255, 255, 255);
    m_label.m_textOffsetX = c.offset.x;
    m_label.m_textOffsetY = c.offset.y;
    m_label.SetLabelFont();
    const std::vector<DrawCall> calls = Paint();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    const DrawCall& call = calls[0];
    EXPECT_EQ(call.kind, DrawCall::Kind::kDrawText) << c.name;
    EXPECT_EQ(call.text, u"Which power option?") << c.name;
    EXPECT_EQ(call.format, c.format) << c.name;
    EXPECT_EQ(call.font, m_label.m_font.GetSafeHandle()) << c.name;
    EXPECT_EQ(call.textColor, RGB(255, 255, 255)) << c.name;
    EXPECT_EQ(call.bkMode, TRANSPARENT) << c.name;
    EXPECT_EQ(call.rect.left, c.offset.x) << c.name;
    EXPECT_EQ(call.rect.top, c.offset.y) << c.name;
    EXPECT_EQ(call.rect.right, 719) << c.name;
    EXPECT_EQ(call.rect.bottom, 30) << c.name;
    m_label.DestroyWindow();
  }
}

TEST_F(ColorStaticTest, AnIconIsDrawnCentredInsteadOfTheText) {
  Bind(SS_CENTER);
  m_label.m_icon = ::LoadIconW(platform::ProgramModuleHandle(), MAKEINTRESOURCEW(IDI_ICON_LARGE));
  ASSERT_NE(m_label.m_icon, nullptr);
  const std::vector<platform::gdi::DrawCall> calls = Paint();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, platform::gdi::DrawCall::Kind::kDrawIcon);
  EXPECT_EQ(calls[0].icon, m_label.m_icon);
  EXPECT_EQ(calls[0].x, (719 - ::GetSystemMetrics(SM_CXICON)) / 2);
  EXPECT_EQ(calls[0].y, (30 - ::GetSystemMetrics(SM_CYICON)) / 2);
  ::DestroyIcon(m_label.m_icon);
  m_label.m_icon = nullptr;
}

TEST_F(ColorStaticTest, TheBackgroundIsNeverErased) {
  Bind(SS_CENTER);
  HDC dc = ::GetDC(m_label.m_hWnd);
  EXPECT_NE(m_label.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 0);
  ::ReleaseDC(m_label.m_hWnd, dc);
}

}  // namespace
}  // namespace ui_test
