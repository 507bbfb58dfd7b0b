// The popup on the headless screen: its transparent rim shows the desktop, its buttons show
// their faces, a drag from the option dialog's key-coloured background moves both windows by
// the drag, and a press on the rim reaches what lies below (here nothing: the popup stays).
#include <cstddef>
#include <vector>

#include "platform/display.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

using Screen = PopupTest;

constexpr COLORREF kDesktop = RGB(30, 90, 150);

TEST_F(Screen, TheRimShowsTheDesktopAndTheButtonsTheirFaces) {
  host.display.SetDesktop(kDesktop);
  MenuChoice highlighted = kChoiceNone;
  std::vector<COLORREF> corners;  // a corner of each button's face, Sleep first
  host.Then([&] {
    platform::Frame screen;
    ASSERT_TRUE(platform::CaptureScreen(&screen));
    EXPECT_EQ(screen.ColorAt(kPopupX, kPopupY + 90), kDesktop);
    EXPECT_EQ(screen.ColorAt(kPopupX + kPopupWidth - 1, kPopupY), kDesktop);
    highlighted = LookOf(Dialog()).hot;
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
      const POINT c = ButtonCentre(k);
      corners.push_back(screen.ColorAt(c.x - 88, c.y - 32));
    }
  });
  host.Key(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  ASSERT_TRUE(IsChoice(highlighted));
  ASSERT_EQ(corners.size(), 4u);
  // The highlighted button shows the hot face, the other three the same normal face; neither
  // is the desktop or the key grey.
  const COLORREF normal = corners[highlighted == kChoiceSleep ? 1 : 0];
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    const COLORREF corner = corners[static_cast<std::size_t>(k - kChoiceSleep)];
    EXPECT_NE(corner, kDesktop) << k;
    EXPECT_NE(corner, RGB(128, 128, 128)) << k;
    if (k == highlighted) {
      EXPECT_NE(corner, normal) << k;
    } else {
      EXPECT_EQ(corner, normal) << k;
    }
  }
}

TEST_F(Screen, ADragFromTheBackgroundMovesBothWindowsAndAPressOnTheRimDoesNot) {
  const struct {
    const char* name;
    POINT press;  // relative to the popup
    POINT moved;
  } cases[] = {
      {"key-coloured background", {363, 30}, {30, 20}},
      {"transparent rim", {0, 90}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT p{kPopupX + c.press.x, kPopupY + c.press.y};
    RECT back{}, fore{};
    host.MoveTo(p.x, p.y)
        .Press(p.x, p.y)
        .MoveTo(p.x + 10, p.y + 5)
        .MoveTo(p.x + 30, p.y + 20)
        .Release(p.x + 30, p.y + 20)
        .Then([&] {
          ::GetWindowRect(Backdrop().m_hWnd, &back);
          ::GetWindowRect(Dialog().m_hWnd, &fore);
        })
        .Key(VK_ESCAPE);
    RunPopup();
    EXPECT_EQ(back.left, kPopupX + c.moved.x);
    EXPECT_EQ(back.top, kPopupY + c.moved.y);
    EXPECT_EQ(back.right - back.left, kPopupWidth);
    EXPECT_TRUE(::EqualRect(&back, &fore));
  }
}

}  // namespace
}  // namespace popup_test
