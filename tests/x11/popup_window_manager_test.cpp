// The popup under window managers that place windows themselves: Openbox on the test's Xvfb,
// and Weston's own window manager on its XWayland. The option dialog is an owned popup without a
// caption, override-redirect, so no window manager places it apart from its backdrop; the
// backdrop is managed (the window manager stacks and focuses it). Both windows' places as the
// X server reports them agree with the program's: the dialog is placed where the program puts
// it, and that is exactly over the backdrop. Under Openbox the keys, a click and a drag work as
// without one. Weston's headless XWayland has no input devices: nothing holds the keyboard focus
// there and XTEST's keys reach no window, so there the places are read back and a click (XTEST's
// pointer does reach the windows) is the input tested.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "popup_x_fixture.h"

namespace x11_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Where the popup belongs: centred as its template's framed window in the work area the window
// manager publishes, as the program computes it.
XPoint CentredPlace(const harness::XConnection& x) {
  long area[4] = {0, 0, x.Width(), x.Height()};
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x.Get(), x.Root(), x.Intern("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 4) {
      for (int i = 0; i < 4; ++i) area[i] = reinterpret_cast<long*>(data)[i];
    }
    XFree(data);
  }
  return XPoint{static_cast<short>(area[0] + (area[2] - kPopupWidth - 6) / 2),
                static_cast<short>(area[1] + (area[3] - kPopupHeight - 29) / 2)};
}

class UnderOpenbox : public PopupOnX {
 protected:
  UnderOpenbox() : PopupOnX(false, Manager::kOpenbox) {}
};

TEST_F(UnderOpenbox, ThePopupAppearsCentredInOnePieceWithTheDialogFocused) {
  auto copy = StartQuillon();
  Popup popup;
  // Both windows, the dialog above the backdrop and holding the focus.
  ASSERT_TRUE(WaitForPopup(*copy, &popup));
  const XPoint centred = CentredPlace(x);
  for (const harness::TopLevel* w : {&popup.backdrop, &popup.dialog}) {
    EXPECT_EQ(w->x, centred.x);
    EXPECT_EQ(w->y, centred.y);
  }
  EXPECT_FALSE(popup.backdrop.overrideRedirect);
  EXPECT_TRUE(popup.dialog.overrideRedirect);
  EXPECT_TRUE(WaitForHotButton(centred.x, centred.y, kSleep));
  input.Key(XK_Escape);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, IsEmpty());
}

TEST_F(UnderOpenbox, KeysAndAClickCarryOutTheirChoice) {
  const struct {
    const char* name;
    std::vector<KeySym> keys;
    int click;  // the button clicked after the keys, 0 for none
    const char* action;
  } cases[] = {
      {"Right, Right, Enter", {XK_Right, XK_Right, XK_Return}, 0, kPowerOffAction},
      {"a click on Hibernate", {}, 2, kHibernateAction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto copy = StartQuillon();
    ASSERT_TRUE(WaitForPopup(*copy));
    const XPoint centred = CentredPlace(x);
    ASSERT_TRUE(WaitForHotButton(centred.x, centred.y, kSleep));
    for (KeySym key : c.keys) input.Key(key);
    if (c.click != 0) {
      const XPoint at = ButtonCentre(centred.x, centred.y, c.click);
      input.Click(at.x, at.y);
    }
    const Ending ending = EndOf(*copy);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_THAT(ending.powerActions, ElementsAre(c.action));
  }
}

TEST_F(UnderOpenbox, ADragMovesBothWindowsAndTheDialogStaysOnTop) {
  auto copy = StartQuillon();
  ASSERT_TRUE(WaitForPopup(*copy));
  const XPoint centred = CentredPlace(x);
  ASSERT_TRUE(WaitForHotButton(centred.x, centred.y, kSleep));
  // Above the question, where only the dialog's key-coloured background lies: the press reaches
  // the backdrop, which Openbox raises as it focuses it on a click.
  const int pressX = centred.x + 363;
  const int pressY = centred.y + 30;
  input.MoveTo(pressX, pressY);
  input.Press();
  input.MoveTo(pressX + 10, pressY + 5);
  input.MoveTo(pressX + 30, pressY + 20);
  input.Release();
  // Both windows at the new place, the dialog above the backdrop, and the focus on the popup
  // (the click made the backdrop the active window).
  std::vector<harness::TopLevel> now;
  ::Window focus = None;
  const bool moved = x.WaitUntil(
      [&] {
        now = harness::TopLevelsOf(x, copy->Pid());
        int revert = 0;
        XGetInputFocus(x.Get(), &focus, &revert);
        return now.size() == 2 && now[0].depth == 32 &&
               (focus == now[0].id || focus == now[1].id) &&
               std::all_of(now.begin(), now.end(), [&](const harness::TopLevel& w) {
                 return w.x == centred.x + 30 && w.y == centred.y + 20;
               });
      },
      Clock::now() + kDeadline);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(moved) << "bottom at (" << now[0].x << ", " << now[0].y << ") depth " << now[0].depth
                     << ", top at (" << now[1].x << ", " << now[1].y << "), focus on the top one "
                     << (focus == now[1].id);
  // The dialog is seen above the backdrop: its buttons show.
  EXPECT_TRUE(WaitForHotButton(centred.x + 30, centred.y + 20, kSleep));
  input.Key(XK_Escape);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, IsEmpty());
}

class UnderWeston : public PopupOnX {
 protected:
  UnderWeston() : PopupOnX(false, Manager::kWeston) {}
};

TEST_F(UnderWeston, ThePopupAppearsInOnePieceAndTakesAClick) {
  auto copy = StartQuillon();
  // Weston shows the new backdrop at a place of its own first (measured: (32, 32)) and carries
  // out the program's centred place only once it has settled the window; the popup follows it
  // either way and ends in one piece, at the place Weston shows it, the dialog above the
  // backdrop.
  std::vector<harness::TopLevel> windows;
  const bool together = x.WaitUntil(
      [&] {
        windows = harness::TopLevelsOf(x, copy->Pid());
        return windows.size() == 2 && windows[0].depth == 32 && windows[0].x == windows[1].x &&
               windows[0].y == windows[1].y;
      },
      Clock::now() + kDeadline);
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_TRUE(together) << "backdrop at (" << windows[0].x << ", " << windows[0].y
                        << "), dialog at (" << windows[1].x << ", " << windows[1].y << ")";
  // The backdrop (32 bits deep) is Weston's to place and stack; the dialog, override-redirect,
  // stands where the program puts it, exactly over the backdrop's place as the program holds it.
  EXPECT_EQ(windows[0].depth, 32);
  EXPECT_FALSE(windows[0].overrideRedirect);
  EXPECT_TRUE(windows[1].overrideRedirect);
  const XPoint centred = CentredPlace(x);
  const bool atWestonsPlace = windows[0].x == 32 && windows[0].y == 32;
  const bool atCentre = windows[0].x == centred.x && windows[0].y == centred.y;
  EXPECT_TRUE(atWestonsPlace || atCentre) << "at (" << windows[0].x << ", " << windows[0].y << ")";

  // No key reaches XWayland's windows here, but XTEST's pointer does: a click on Hibernate where
  // the popup shows carries it out.
  const XPoint at = ButtonCentre(windows[0].x, windows[0].y, 2);
  input.Click(at.x, at.y);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, ElementsAre(kHibernateAction));
}

}  // namespace
}  // namespace x11_test
