// The standard Button and Static controls: pushed state, capture, BN_CLICKED only for a release
// inside while the capture is still held, Space, double-clicks, owner draw and colours.
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using user_test::SetBehaviour;
using Lines = std::vector<std::string>;

// A recorder parent at (0, 0), 300 x 200, holding a button at client (10, 10)-(90, 40).
class UserButtonTest : public user_test::UserTest {
 protected:
  // The parent has to exist before Make, which passes it as the parent of the button. It is a
  // popup without a border at the origin, so script positions equal its client coordinates: (50,
  // 20) is on the button.
  void SetUp() override {
    UserTest::SetUp();
    parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
    button = Make(BS_PUSHBUTTON);
  }
  // For a child window the menu argument carries the control id. Creation and first painting are
  // drained and the log is cleared, so a test sees only the messages it causes itself. Naming the
  // window makes its log lines readable.
  HWND Make(DWORD type, int id = 10, int x = 10) {
    HWND b = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, x, 10,
                             80, 30, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             nullptr, nullptr);
    Log().Name(b, "button" + std::to_string(id));
    Drain();
    Log().Clear();
    return b;
  }
  // BM_GETSTATE also reports other bits, such as the focus, so only the pushed bit is kept.
  bool Pushed(HWND b) { return (SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
  std::vector<std::string> Commands() { return Log().Only({WM_COMMAND}); }
  HWND parent = nullptr;
  HWND button = nullptr;
};

TEST_F(UserButtonTest, ClickInsideSendsOneClickAfterTheCaptureIsGiven) {
  std::vector<bool> pushed;
  std::vector<HWND> capture;
  // The steps are queued here and played by RunScript. The Then steps run between the inputs, so
  // the first samples the button while it is held down and the second after the release.
  host.Press(50, 20);
  host.Then([&] {
    pushed.push_back(Pushed(button));
    capture.push_back(GetCapture());
  });
  host.Release(50, 20);
  host.Then([&] {
    pushed.push_back(Pushed(button));
    capture.push_back(GetCapture());
  });
  RunScript();
  EXPECT_EQ(pushed, (std::vector<bool>{true, false}));
  EXPECT_EQ(capture, (std::vector<HWND>{button, nullptr}));
  EXPECT_EQ(GetFocus(), button);
  // The line gives the control id and the notification code; BN_CLICKED is 0.
  EXPECT_EQ(Commands(), (Lines{"parent WM_COMMAND 10 0"}));
}

TEST_F(UserButtonTest, PushedLookFollowsThePointerAndAReleaseOutsideSendsNothing) {
  std::vector<bool> pushed;
  auto sample = [&] { pushed.push_back(Pushed(button)); };
  // (50, 20) and (60, 30) lie on the button and (200, 100) on the parent beside it, so the samples
  // read pushed, not pushed, pushed again, and not pushed after the release outside.
  host.Press(50, 20).Then(sample).MoveTo(200, 100).Then(sample).MoveTo(60, 30).Then(sample);
  host.MoveTo(200, 100).Release(200, 100).Then(sample);
  RunScript();
  EXPECT_EQ(pushed, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserButtonTest, LosingTheCaptureWhilePushedEndsThePressWithoutAClick) {
  host.Press(50, 20);
  host.Then([this] {
    // Taking the capture away must clear the pushed state at once, before any release arrives.
    SetCapture(parent);
    EXPECT_FALSE(Pushed(button));
    // The capture is free again, so the release reaches the button itself.
    ReleaseCapture();
  });
  host.Release(50, 20);
  RunScript();
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(Pushed(button));
}

// A subclass that takes the capture before the button's own handling of the press and gives it
// up before the button's own handling of the release, sending its own command: the button's
// logic must then add no click of its own.
TEST_F(UserButtonTest, ReleaseAfterTheCaptureWasGivenUpSendsNoClick) {
  // Static, because a window procedure is a plain function and the local class can't reach
  // ordinary locals of the test.
  static WNDPROC original = nullptr;
  struct Subclass {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_LBUTTONDOWN) SetCapture(h);
      if (m == WM_LBUTTONUP) {
        // The button's own procedure then sees the release without holding the capture, which is
        // the condition under which it must not click.
        ReleaseCapture();
        LRESULT r = CallWindowProcW(original, h, m, w, l);
        SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), 0),
                     reinterpret_cast<LPARAM>(h));
        return r;
      }
      return CallWindowProcW(original, h, m, w, l);
    }
  };
  original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass::Proc)));
  host.Click(50, 20);
  RunScript();
  // Exactly one line, the one the subclass sent; a second would come from the button itself.
  EXPECT_EQ(Commands(), (Lines{"parent WM_COMMAND 10 0"}));
  EXPECT_FALSE(Pushed(button));
}

TEST_F(UserButtonTest, SpacePressesTheFocusedButton) {
  SetFocus(button);
  std::vector<bool> pushed;
  // The sample is taken between key down and key up: Space pushes the button when it goes down,
  // and the whole stroke gives one click.
  host.KeyDown(VK_SPACE).Then([&] { pushed.push_back(Pushed(button)); }).KeyUp(VK_SPACE);
  RunScript();
  EXPECT_EQ(pushed, (std::vector<bool>{true}));
  EXPECT_EQ(Commands(), (Lines{"parent WM_COMMAND 10 0"}));
}

TEST_F(UserButtonTest, SecondPressOfADoubleClickArrivesAsDoubleClickAndStillPresses) {
  Log().Name(button, "button10");
  SetBehaviour(parent, [](HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; });
  host.DoubleClick(50, 20);
  RunScript();
  EXPECT_EQ(Commands(), (Lines{"parent WM_COMMAND 10 0", "parent WM_COMMAND 10 0"}));
  // Windows receive double-click messages only if their class has CS_DBLCLKS. The second press
  // then replaces a normal button-down message, and the button has to treat it as a press for the
  // second command to appear.
  EXPECT_EQ(GetClassLongPtrW(button, GCL_STYLE) & CS_DBLCLKS, CS_DBLCLKS);
}

TEST_F(UserButtonTest, OwnerDrawButtonIsDrawnByItsParentWithItsState) {
  // Placed at x 150 to 230, clear of the first button, so the press at (200, 20) hits this one.
  HWND owner = Make(BS_OWNERDRAW, 11, 150);
  host.Press(200, 20);
  // Forces the paint at this point, so that the pushed and the released state are each drawn and
  // logged.
  host.Then([owner] { UpdateWindow(owner); });
  host.Release(200, 20);
  host.Then([owner] { UpdateWindow(owner); });
  RunScript();
  // 17 is ODS_FOCUS (16) plus ODS_SELECTED (1). After the release the selected bit is gone and the
  // focus remains.
  EXPECT_EQ(Log().Only({WM_DRAWITEM}),
            (Lines{"parent WM_DRAWITEM 11 state=17", "parent WM_DRAWITEM 11 state=16"}));
  EXPECT_TRUE(Log().Only({WM_CTLCOLORBTN}).empty());
}

TEST_F(UserButtonTest, StandardButtonAsksItsParentForColours) {
  InvalidateRect(button, nullptr, TRUE);
  UpdateWindow(button);
  EXPECT_EQ(Log().Only({WM_CTLCOLORBTN}), (Lines{"parent WM_CTLCOLORBTN"}));
}

TEST_F(UserButtonTest, StyleAndStateMessagesChangeTheButton) {
  // Only the button type in the low style bits may change; the window styles above them, such as
  // WS_TABSTOP, must survive.
  SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK,
            static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
  EXPECT_TRUE(GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP);
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(Pushed(button));
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  EXPECT_FALSE(Pushed(button));
  SendMessageW(button, BM_CLICK, 0, 0);
  EXPECT_EQ(Commands(), (Lines{"parent WM_COMMAND 10 0"}));
}

TEST_F(UserButtonTest, StaticWithoutNotifyLetsPressesThroughToItsParent) {
  HWND label =
      CreateWindowExW(0, u"Static", u"Question", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, 100, 200,
                      30, parent, reinterpret_cast<HMENU>(1004), nullptr, nullptr);
  HWND notify = CreateWindowExW(0, u"Static", u"Link", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 150,
                                200, 30, parent, reinterpret_cast<HMENU>(1005), nullptr, nullptr);
  // The new statics paint here, before the log is cleared, so the single colour request counted
  // below comes from the forced repaint of the label.
  Drain();
  Log().Clear();
  // The first click lands on the label, which lets it through to the parent as a button press at
  // the same point. The second lands on the SS_NOTIFY static, which takes it and sends its own
  // command.
  host.Click(50, 110).Click(50, 160);
  RunScript();
  EXPECT_EQ(Log().Only({WM_LBUTTONDOWN, WM_COMMAND}),
            (Lines{"parent WM_LBUTTONDOWN (50,110)", "parent WM_COMMAND 1005 0"}));
  InvalidateRect(label, nullptr, TRUE);
  UpdateWindow(label);
  EXPECT_EQ(Log().Only({WM_CTLCOLORSTATIC}).size(), 1u);
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  (void)notify;
}

}  // namespace
