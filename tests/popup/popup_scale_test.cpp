// The popup at other screen scales, on the headless screen: at 120, 144 and 192 dpi its whole
// layout is larger by dpi / 96 (the picture drawn at that size, the option dialog over it, the
// buttons and their faces, the question and both fonts), so the captions stay on their faces and
// the question inside its label; the buttons take clicks where they are drawn, and the picture's
// see-through rim lets presses through where the scaled picture has it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

constexpr COLORREF kDesktop = RGB(30, 90, 150);
constexpr COLORREF kHotFrame = RGB(0, 210, 229);

bool IsText(COLORREF c) {
  return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 128;
}

RECT TextBox(const platform::Frame& screen, const RECT& area) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (!IsText(screen.ColorAt(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.left < box.right ? box : RECT{0, 0, 0, 0};
}

std::string Describe(const RECT& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

class Scaled : public PopupTest, public ::testing::WithParamInterface<int> {
 protected:
  Scaled() {
    host.display.info.dpi = static_cast<UINT>(dpi);
    host.display.SetDesktop(kDesktop);
  }

  // A length of the 96-dpi layout at this dpi.
  int At(int length96) const { return ::MulDiv(length96, dpi, 96); }

  // Where the popup lands: centred in the 1920 x 1040 work area as its framed template, whose
  // frame (3-pixel borders, 23-pixel caption at 96 dpi) grows with the dpi.
  int Width() const { return At(kPopupWidth); }
  int Height() const { return At(kPopupHeight); }
  int Left() const { return (1920 - Width() - 2 * Metric(3)) / 2; }
  int Top() const { return (1040 - Height() - 2 * Metric(3) - Metric(23)) / 2; }
  int Metric(int value96) const { return (value96 * dpi + 48) / 96; }

  RECT Face(MenuChoice choice) const {
    const int left = Left() + At(7) + At(178) * (choice - 1);
    const int top = Top() + At(102);
    return RECT{left, top, left + At(178), top + At(66)};
  }
  POINT Centre(MenuChoice choice) const {
    const RECT f = Face(choice);
    return POINT{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
  }

  const int dpi = GetParam();
  const double scale = dpi / 96.0;
};

TEST_P(Scaled, BothWindowsAreThePictureScaledAndCentredInTheWorkArea) {
  RECT back{}, fore{};
  host.Then([&] {
    ::GetWindowRect(Backdrop().m_hWnd, &back);
    ::GetWindowRect(Dialog().m_hWnd, &fore);
  });
  host.Key(VK_ESCAPE);
  RunPopup();
  EXPECT_NEAR(back.right - back.left, kPopupWidth * scale, 1.0);
  EXPECT_NEAR(back.bottom - back.top, kPopupHeight * scale, 1.0);
  EXPECT_EQ(back.left, Left());
  EXPECT_EQ(back.top, Top());
  EXPECT_TRUE(::EqualRect(&back, &fore)) << Describe(back) << " " << Describe(fore);
}

TEST_P(Scaled, ThePanelIsThePictureAtTheLargerSize) {
  // Points inside the panel, away from its rim, where the picture is smooth: the scaled picture
  // shows there what the 96-dpi picture shows at the matching point. Rows 20 and 90 lie where
  // only the option dialog's key colour covers the panel.
  const struct {
    int x;
    int y;
  } points[] = {{100, 20}, {363, 20}, {600, 90}, {363, 90}, {30, 95}};
  std::vector<COLORREF> at96;
  std::vector<COLORREF> scaled;
  {
    // The same points of the popup at 96 dpi, on this fixture's desktop.
    host.display.info.dpi = 96;
    host.Then([&] {
      platform::Frame s;
      ASSERT_TRUE(platform::CaptureScreen(&s));
      for (const auto& p : points) at96.push_back(s.ColorAt(kPopupX + p.x, kPopupY + p.y));
    });
    host.Key(VK_ESCAPE);
    RunPopup();
  }
  host.display.info.dpi = static_cast<UINT>(dpi);
  host.Then([&] {
    platform::Frame s;
    ASSERT_TRUE(platform::CaptureScreen(&s));
    for (const auto& p : points) {
      scaled.push_back(s.ColorAt(Left() + static_cast<int>(std::lround((p.x + 0.5) * scale - 0.5)),
                                 Top() + static_cast<int>(std::lround((p.y + 0.5) * scale - 0.5))));
    }
  });
  host.Key(VK_ESCAPE);
  RunPopup();
  ASSERT_EQ(at96.size(), scaled.size());
  for (std::size_t i = 0; i < at96.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR((scaled[i] >> shift) & 0xFF, (at96[i] >> shift) & 0xFF, 3)
          << "at (" << points[i].x << ", " << points[i].y << ")";
    }
  }
}

TEST_P(Scaled, CaptionsLieCentredOnTheirScaledFacesAndTheQuestionWholeInItsLabel) {
  host.Then([&] {
    platform::Frame s;
    ASSERT_TRUE(platform::CaptureScreen(&s));
    // The preselected Sleep shows its hot frame near the scaled face's edge (at a scale that is
    // not a whole number, the stretched one-pixel frame blends into its neighbours).
    const RECT sleep = Face(kChoiceSleep);
    int nearest = 255;
    for (int inset = 1; inset <= 3; ++inset) {
      const COLORREF c = s.ColorAt(sleep.right - inset, (sleep.top + sleep.bottom) / 2);
      nearest = std::min(nearest, std::max({std::abs(GetRValue(c) - GetRValue(kHotFrame)),
                                            std::abs(GetGValue(c) - GetGValue(kHotFrame)),
                                            std::abs(GetBValue(c) - GetBValue(kHotFrame))}));
    }
    EXPECT_LE(nearest, 64);
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
      SCOPED_TRACE(k);
      const RECT face = Face(k);
      const RECT ink = TextBox(s, face);
      ASSERT_FALSE(::IsRectEmpty(&ink));
      EXPECT_GT(ink.left, face.left) << Describe(ink);
      EXPECT_LT(ink.right, face.right) << Describe(ink);
      EXPECT_GT(ink.top, face.top) << Describe(ink);
      EXPECT_LT(ink.bottom, face.bottom) << Describe(ink);
      EXPECT_NEAR((ink.left + ink.right) / 2.0, (face.left + face.right) / 2.0, 2 * scale);
      EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (face.top + face.bottom) / 2.0, 2 * scale);
    }
    // The caption's font is 18 units at 96 dpi, scaled.
    LOGFONTW font{};
    ASSERT_NE(::GetObjectW(Dialog().m_btnSleep.m_font, sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, At(18));

    const RECT label{Left() + At(7), Top() + At(51), Left() + At(726), Top() + At(81)};
    const RECT question =
        TextBox(s, RECT{label.left, label.top - 1, label.right, label.bottom + 1});
    ASSERT_FALSE(::IsRectEmpty(&question));
    EXPECT_GT(question.top, label.top) << Describe(question);
    EXPECT_LT(question.bottom, label.bottom) << Describe(question);
    EXPECT_GE(question.bottom - question.top, ::MulDiv(14, dpi, 72) * 3 / 4) << Describe(question);
    // No other bright pixel on the popup.
    std::vector<RECT> texts{label};
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) texts.push_back(Face(k));
    int stray = 0;
    for (LONG y = Top(); y < Top() + Height(); ++y) {
      for (LONG x = Left(); x < Left() + Width(); ++x) {
        const POINT p{x, y};
        const bool inText = std::any_of(texts.begin(), texts.end(),
                                        [&](const RECT& r) { return ::PtInRect(&r, p) != FALSE; });
        if (!inText && IsText(s.ColorAt(x, y))) ++stray;
      }
    }
    EXPECT_EQ(stray, 0);
  });
  host.Key(VK_ESCAPE);
  RunPopup();
}

TEST_P(Scaled, AClickOnAScaledButtonChoosesIt) {
  const POINT at = Centre(kChoiceHibernate);
  host.MoveTo(at.x, at.y).Click(at.x, at.y);
  RunPopup();
  EXPECT_EQ(PowerActions(), std::vector<std::string>{"SetSuspendState(1, 0, 0)"});
}

TEST_P(Scaled, ADragFromTheBackgroundMovesThePopupAndAPressOnTheScaledRimDoesNot) {
  const struct {
    const char* name;
    POINT press;  // in the 96-dpi picture, scaled below
    POINT moved;
  } cases[] = {
      {"key-coloured background", {363, 30}, {30, 20}},
      {"transparent rim", {0, 90}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT p{Left() + At(c.press.x), Top() + At(c.press.y)};
    RECT back{};
    host.MoveTo(p.x, p.y)
        .Press(p.x, p.y)
        .MoveTo(p.x + 10, p.y + 5)
        .MoveTo(p.x + 30, p.y + 20)
        .Release(p.x + 30, p.y + 20)
        .Then([&] { ::GetWindowRect(Backdrop().m_hWnd, &back); })
        .Key(VK_ESCAPE);
    RunPopup();
    EXPECT_EQ(back.left, Left() + c.moved.x);
    EXPECT_EQ(back.top, Top() + c.moved.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, Scaled, ::testing::Values(120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Dpi" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace popup_test
