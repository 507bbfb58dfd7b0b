// Input: focus, keys to the focus window, the mouse to the window under the pointer or to the
// capture, double-clicks, leave tracking, mouse activation and the system move loop, driven by
// the scripted host's injected input.
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using user_test::SetBehaviour;
using Lines = std::vector<std::string>;

// A borderless popup at (100, 100), 200 x 100, with two children side by side:
// a at client (0, 0)-(50, 50) and b at client (50, 0)-(100, 50).
class UserInputTest : public user_test::UserTest {
 protected:
  // Base setup runs first, then top, because both children need its handle as their parent.
  // Creating and showing the windows queues and logs messages of its own. Drain and Clear remove
  // these, so each test's expected lines start with its own actions.
  void SetUp() override {
    UserTest::SetUp();
    top = MakeWindow("top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    a = MakeWindow("a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
    b = MakeWindow("b", WS_CHILD | WS_VISIBLE, 50, 0, 50, 50, top, 2);
    Drain();
    Log().Clear();
  }
  // Filters the log to the mouse messages, keeping their order, so that focus, activation and
  // paint lines do not disturb the expected lists. Capture loss and leave are included because
  // several tests check where they fall among the moves.
  std::vector<std::string> Mouse() {
    return Log().Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                       WM_CAPTURECHANGED, WM_MOUSELEAVE, WM_NCLBUTTONDOWN, WM_MOUSEACTIVATE});
  }
  HWND top = nullptr;
  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(UserInputTest, FocusMovesWithKillFocusBeforeSetFocus) {
  // The focus is on top after SetUp, so the first line expected is top losing it to a. Each line
  // names the other window involved: the loser's line names the new holder, the gainer's line the
  // old one.
  SetFocus(a);
  Log().Mark("to b");
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(Log().Only({WM_SETFOCUS, WM_KILLFOCUS}),
            (Lines{"top WM_KILLFOCUS a", "a WM_SETFOCUS top", "-- to b", "a WM_KILLFOCUS b",
                   "b WM_SETFOCUS a"}));
}

TEST_F(UserInputTest, KeysGoToTheFocusWindowOrAsSystemKeysToTheActiveWindow) {
  SetFocus(b);
  host.Key('A');
  // Runs as a script step, after the first key has been delivered. With no focus window left, the
  // second key goes to the active window top as WM_SYSKEYDOWN and WM_SYSKEYUP, with no WM_CHAR.
  // The first key, with Shift up, gives 97, the lower-case letter.
  host.Then([] { SetFocus(nullptr); });
  host.Key('A');
  RunScript();
  EXPECT_EQ(Log().Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR}),
            (Lines{"b WM_KEYDOWN 65", "b WM_CHAR 97", "b WM_KEYUP 65", "top WM_SYSKEYDOWN 65",
                   "top WM_SYSKEYUP 65"}));
}

TEST_F(UserInputTest, MouseGoesToTheWindowUnderThePointerInClientCoordinates) {
  // Clicks are in screen coordinates and the log shows client ones. For b, whose origin is at
  // screen (150, 100), the point (160, 120) becomes (10,20); for top, (250, 180) becomes (150,80).
  // Each click also brings a move before its press.
  host.Click(110, 120).Click(160, 120).Click(250, 180);
  RunScript();
  EXPECT_EQ(Mouse(),
            (Lines{"a WM_MOUSEMOVE (10,20)", "a WM_LBUTTONDOWN (10,20)", "a WM_LBUTTONUP (10,20)",
                   "b WM_MOUSEMOVE (10,20)", "b WM_LBUTTONDOWN (10,20)", "b WM_LBUTTONUP (10,20)",
                   "top WM_MOUSEMOVE (150,80)", "top WM_LBUTTONDOWN (150,80)",
                   "top WM_LBUTTONUP (150,80)"}));
}

TEST_F(UserInputTest, CaptureTakesTheMouseAndItsLossIsAnnounced) {
  SetBehaviour(a, [this](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDOWN) SetCapture(a);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  });
  // The release at (400, 400) lies outside top altogether, yet a still gets it as (300,300)
  // because it holds the capture. The move to (170, 130) is over b and reaches a in the same way.
  host.Press(110, 110).MoveTo(170, 130).Release(400, 400);
  host.Then([this] {
    // Taking a free capture announces nothing. Handing it from a to b tells a that b has it, and
    // the final release tells b with null. The earlier null line for a comes from its own
    // WM_LBUTTONUP handler.
    SetCapture(a);
    SetCapture(b);
    ReleaseCapture();
  });
  RunScript();
  EXPECT_EQ(Mouse(), (Lines{"a WM_MOUSEMOVE (10,10)", "a WM_LBUTTONDOWN (10,10)",
                            "a WM_MOUSEMOVE (70,30)", "a WM_MOUSEMOVE (300,300)",
                            "a WM_LBUTTONUP (300,300)", "a WM_CAPTURECHANGED null",
                            "a WM_CAPTURECHANGED b", "b WM_CAPTURECHANGED null"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// One row of the double-click table: the window class, the pause and sideways shift between the
// first and second click, and the press messages expected for the second and third click.
struct ClickCase {
  const char16_t* cls;
  std::uint64_t gapMs;
  int dx;
  const char* second;
  const char* third;
};

TEST_F(UserInputTest, SecondPressInTimeAndPlaceIsADoubleClickOnlyForDoubleClickClasses) {
  const ClickCase cases[] = {
      // After a double-click the next press starts over; after a plain press it may pair.
      {u"RecorderDbl", 0, 0, "WM_LBUTTONDBLCLK", "WM_LBUTTONDOWN"},
      {u"RecorderDbl", 500, 2, "WM_LBUTTONDBLCLK", "WM_LBUTTONDOWN"},
      {u"RecorderDbl", 501, 0, "WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK"},
      {u"RecorderDbl", 0, 3, "WM_LBUTTONDOWN", "WM_LBUTTONDBLCLK"},
      {u"Recorder", 0, 0, "WM_LBUTTONDOWN", "WM_LBUTTONDOWN"},
  };
  for (const ClickCase& c : cases) {
    // The child covers screen (100, 150) to (200, 200), below a and b, so the clicks at y 160 hit
    // it and neither of them.
    HWND w = MakeWindow("w", WS_CHILD | WS_VISIBLE, 0, 50, 100, 50, top, 3, 0, c.cls);
    Log().Clear();
    host.Click(110, 160);
    // The pause lies only between the first and second click; the third follows the second at once
    // and in the same place. That is why a second press that came too late (501 ms) or too far
    // away (3 px) can still pair with the third, while 500 ms and 2 px are within the limits.
    host.Advance(c.gapMs);
    host.Click(110 + c.dx, 160);
    host.Click(110 + c.dx, 160);
    RunScript();
    std::vector<std::string> presses;
    for (const std::string& line : Log().Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})) {
      // Cuts the message name out of a line such as "w WM_LBUTTONDOWN (10,10)": it skips the two
      // characters "w " and stops at the next space. This depends on the window's name being one
      // letter long.
      presses.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    EXPECT_EQ(presses, (std::vector<std::string>{"WM_LBUTTONDOWN", c.second, c.third}))
        << c.gapMs << " ms, " << c.dx << " px";
    DestroyWindow(w);
    // One second is longer than the 500 ms limit, so the last press of this case cannot pair with
    // the first of the next. The pointer is also taken off top before the next window is made.
    host.Advance(1000);
    host.MoveTo(0, 0);
    RunScript();
  }
}

TEST_F(UserInputTest, LeaveFollowsTheNewWindowsFirstMoveAndEndsTheTracking) {
  host.MoveTo(110, 110);
  host.Then([this] {
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, 0};
    EXPECT_TRUE(TrackMouseEvent(&t));
  });
  // A request is good for one leave. The first move into b ends the tracking with WM_MOUSELEAVE,
  // which comes after b's move; the later trip back to a and out again brings none, as nobody
  // asked again.
  host.MoveTo(160, 110).MoveTo(120, 110).MoveTo(170, 110);
  RunScript();
  EXPECT_EQ(Mouse(), (Lines{"a WM_MOUSEMOVE (10,10)", "b WM_MOUSEMOVE (10,10)", "a WM_MOUSELEAVE",
                            "a WM_MOUSEMOVE (20,10)", "b WM_MOUSEMOVE (20,10)"}));
}

TEST_F(UserInputTest, LeavingForTheParentAlsoEndsWithALeave) {
  host.MoveTo(110, 110);
  host.Then([this] {
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, 0};
    TrackMouseEvent(&t);
  });
  // The point is inside top but below a, whose height is 50, so the parent receives the move as
  // (10,70). Going from a child to its own parent counts as leaving the child.
  host.MoveTo(110, 170);
  RunScript();
  EXPECT_EQ(Mouse(),
            (Lines{"a WM_MOUSEMOVE (10,10)", "top WM_MOUSEMOVE (10,70)", "a WM_MOUSELEAVE"}));
}

TEST_F(UserInputTest, TrackingAskedWhileThePointerIsElsewherePostsTheLeaveAtOnce) {
  host.MoveTo(160, 110);
  // By now b has had its move and no further input follows, so the leave can only come from the
  // request itself.
  host.Then([this] {
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, 0};
    TrackMouseEvent(&t);
  });
  RunScript();
  EXPECT_EQ(Mouse(), (Lines{"b WM_MOUSEMOVE (10,10)", "a WM_MOUSELEAVE"}));
}

TEST_F(UserInputTest, CaptureHoldsTheLeaveBackUntilItIsReleased) {
  host.MoveTo(110, 110);
  host.Then([this] {
    SetCapture(a);
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a, 0};
    TrackMouseEvent(&t);
  });
  // The pointer is over b, but the capture sends the move to a as (60,10) and no leave comes yet.
  // ReleaseCapture then brings the capture change first and the leave second.
  host.MoveTo(160, 110);
  host.Then([] { ReleaseCapture(); });
  RunScript();
  EXPECT_EQ(Mouse(), (Lines{"a WM_MOUSEMOVE (10,10)", "a WM_MOUSEMOVE (60,10)",
                            "a WM_CAPTURECHANGED null", "a WM_MOUSELEAVE"}));
}

TEST_F(UserInputTest, PressOnAnInactiveWindowAsksMouseActivationAndActivatesIt) {
  HWND other = MakeWindow("other", WS_POPUP | WS_VISIBLE, 400, 100, 100, 100);
  // Makes sure that other is inactive before the press, since otherwise no activation would be
  // needed. The messages of this switch are drained and cleared from the log.
  SetActiveWindow(top);
  Drain();
  Log().Clear();
  host.Click(450, 150);
  RunScript();
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(Mouse(), (Lines{"other WM_MOUSEMOVE (50,50)", "other WM_MOUSEACTIVATE",
                            "other WM_LBUTTONDOWN (50,50)", "other WM_LBUTTONUP (50,50)"}));
}

TEST_F(UserInputTest, TransparentHitTestLetsThePointerThroughAndDisabledWindowsSwallowIt) {
  // Only the hit test is answered here. HTTRANSPARENT makes the search go on to the window
  // beneath, so the click at (110, 110) reaches top as (10,10).
  SetBehaviour(a, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    *r = HTTRANSPARENT;
    return m == WM_NCHITTEST;
  });
  EnableWindow(b, FALSE);
  host.Click(110, 110).Click(160, 110);
  // A press over the disabled child b goes to its parent as (60,10). Once top is disabled too, the
  // third click leaves no WM_LBUTTONDOWN line at all.
  host.Then([this] { EnableWindow(top, FALSE); });
  host.Click(250, 150);
  RunScript();
  EnableWindow(top, TRUE);
  EXPECT_EQ(Log().Only({WM_LBUTTONDOWN}),
            (Lines{"top WM_LBUTTONDOWN (10,10)", "top WM_LBUTTONDOWN (60,10)"}));
}

TEST_F(UserInputTest, SystemMoveLoopFollowsThePointerUntilRelease) {
  SetBehaviour(top, [this](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    // The move loop runs inside this SendMessageW, so the press handler returns only when the move
    // has ended, and the script's next moves are taken by that loop. SC_MOVE | HTCAPTION is the
    // 0xf012 seen in the log.
    if (m == WM_LBUTTONDOWN) SendMessageW(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return false;
  });
  // The window moves by the pointer's distance from the press: (260, 170) is 10 right and 20 down,
  // giving (110,120), and (300, 230) gives (150,180). The move after the release must change
  // nothing.
  host.Press(250, 150).MoveTo(260, 170).MoveTo(300, 230).Release(300, 230).MoveTo(310, 240);
  RunScript();
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 180);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(Log().Only({WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVE, WM_EXITSIZEMOVE}),
            (Lines{"top WM_SYSCOMMAND 0xf012", "top WM_ENTERSIZEMOVE", "top WM_MOVE (110,120)",
                   "top WM_MOVE (150,180)", "top WM_EXITSIZEMOVE"}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserInputTest, PressOnTheCaptionMovesTheWindowThroughTheDefaultProcedure) {
  HWND framed = MakeWindow("framed", WS_POPUP | WS_CAPTION | WS_VISIBLE, 400, 100, 200, 150);
  Drain();
  // The three points lie 10 px below the top edge, 40 px below it, and 1 px in from the left edge:
  // caption, client area and border.
  EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(450, 110)), HTCAPTION);
  EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(450, 140)), HTCLIENT);
  EXPECT_EQ(SendMessageW(framed, WM_NCHITTEST, 0, MAKELPARAM(401, 200)), HTBORDER);
  Log().Clear();
  // The press arrives as WM_NCLBUTTONDOWN in screen coordinates, with ht=2 for HTCAPTION. No
  // behaviour is set on framed, so the default procedure starts the move; the pointer goes 20
  // right and 10 down, from (400, 100) to (420, 110).
  host.Press(450, 110).MoveTo(470, 120).Release(470, 120);
  RunScript();
  RECT r;
  GetWindowRect(framed, &r);
  EXPECT_EQ(r.left, 420);
  EXPECT_EQ(r.top, 110);
  EXPECT_EQ(Log().Only({WM_NCLBUTTONDOWN}), (Lines{"framed WM_NCLBUTTONDOWN ht=2 (450,110)"}));
}

// A window manager that shows a window elsewhere than the program put it: the window moves there
// as if moved by the program, so a window that follows its owner's WM_MOVE (a dialog laid over
// it) comes along; news of a window that is gone changes nothing.
TEST_F(UserInputTest, AWindowManagersOwnPlaceMovesTheWindowAndWhatFollowsIt) {
  const HWND owned = MakeWindow("owned", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  // For a window that is not a child, this slot sets the owner, so owned stays a popup placed in
  // screen coordinates.
  SetWindowLongPtrW(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(top));
  SetBehaviour(top, [owned](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
    if (msg == WM_MOVE) {
      // WM_MOVE carries the client origin, which equals the window's corner here because top has
      // no frame. The casts to short keep coordinates left of or above the screen's origin
      // negative.
      SetWindowPos(owned, nullptr, static_cast<short>(LOWORD(lParam)),
                   static_cast<short>(HIWORD(lParam)), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return false;
  });
  const HWND gone = MakeWindow("gone", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  DestroyWindow(gone);
  Drain();
  Log().Clear();
  // Only the place is given, so the 200 x 100 size must survive: right is 32 + 200 and bottom 40 +
  // 100. The second report uses a handle already destroyed and must add no WM_MOVE line.
  host.Placed(top, 32, 40).Placed(gone, 5, 5);
  RunScript();
  for (const HWND w : {top, owned}) {
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 32);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 232);
    EXPECT_EQ(r.bottom, 140);
  }
  EXPECT_EQ(Log().Only({WM_MOVE}), (Lines{"top WM_MOVE (32,40)", "owned WM_MOVE (32,40)"}));
}

}  // namespace
