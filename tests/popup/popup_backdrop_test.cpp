// The backdrop and its option dialog together: placement on the work area, topmost, the option
// dialog exactly over the backdrop and following its moves, and the end of either ending both.
#include "popup_fixture.h"

namespace popup_test {
namespace {

RECT WindowRect(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using BackdropAndDialog = PopupTest;

TEST_F(BackdropAndDialog, SitsCentredOnTheWorkAreaTopmostWithTheOptionDialogExactlyOverIt) {
  RECT backdrop{};
  RECT dialog{};
  DWORD backdropExStyle = 0;
  bool dialogAbove = false;
  RECT movedBackdrop{};
  RECT movedDialog{};
  host.Then([&] {
        const HWND b = Backdrop().m_hWnd;
        const HWND d = Dialog().m_hWnd;
        backdrop = WindowRect(b);
        dialog = WindowRect(d);
        backdropExStyle = static_cast<DWORD>(::GetWindowLongPtrW(b, GWL_EXSTYLE));
        // Walking down the z-order from the option dialog reaches the backdrop.
        for (HWND w = ::GetWindow(d, GW_HWNDNEXT); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
          if (w == b) dialogAbove = true;
        }
        Backdrop().MoveWindow(100, 50, kPopupWidth, kPopupHeight, TRUE);
        movedBackdrop = WindowRect(b);
        movedDialog = WindowRect(d);
      })
      .KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);

  EXPECT_TRUE(
      SameRect(backdrop, RECT{kPopupX, kPopupY, kPopupX + kPopupWidth, kPopupY + kPopupHeight}));
  EXPECT_TRUE(SameRect(dialog, backdrop));
  EXPECT_NE(backdropExStyle & WS_EX_TOPMOST, 0u);
  EXPECT_TRUE(dialogAbove);
  EXPECT_TRUE(SameRect(movedBackdrop, RECT{100, 50, 100 + kPopupWidth, 50 + kPopupHeight}));
  EXPECT_TRUE(SameRect(movedDialog, movedBackdrop));
}

TEST_F(BackdropAndDialog, TheOptionDialogIsOwnedByTheBackdrop) {
  HWND owner = nullptr;
  HWND backdrop = nullptr;
  host.Then([&] {
        owner = ::GetWindow(Dialog().m_hWnd, GW_OWNER);
        backdrop = Backdrop().m_hWnd;
      })
      .KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(owner, backdrop);
}

// However the popup ends, both windows are gone afterwards and the option dialog object has
// been deleted (the sanitizer build reports a leak otherwise).
TEST_F(BackdropAndDialog, EndingEitherWindowEndsBothAndReleasesTheOptionDialog) {
  const struct {
    const char* what;
    bool closeBackdrop;
  } cases[] = {{"option dialog ended", false}, {"backdrop closed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND backdrop = nullptr;
    HWND dialog = nullptr;
    HWND question = nullptr;
    host.Then([&] {
      backdrop = Backdrop().m_hWnd;
      dialog = Dialog().m_hWnd;
      question = Dialog().m_question.m_hWnd;
      if (c.closeBackdrop) {
        Backdrop().PostMessage(WM_CLOSE);
      } else {
        Dialog().PostMessage(WM_KEYDOWN, VK_ESCAPE);
      }
    });
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_FALSE(::IsWindow(backdrop));
    EXPECT_FALSE(::IsWindow(dialog));
    EXPECT_FALSE(::IsWindow(question));
    EXPECT_EQ(foregroundAfterEnd, nullptr);
    EXPECT_TRUE(PowerActions().empty());
  }
}

}  // namespace
}  // namespace popup_test
