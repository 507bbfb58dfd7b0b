// Messages: sending, posting, the queue's retrieval order, WM_QUIT, timers on the virtual
// clock, painting with WM_ERASEBKGND, and the scripted host's loop driving.
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using user_test::SetBehaviour;
using Lines = std::vector<std::string>;

class UserMessageTest : public user_test::UserTest {};

TEST_F(UserMessageTest, SendRunsTheHandlerBeforeReturningAndPostWaitsForTheLoop) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
  // Doubles wParam, so 21 sent gives 42 back, which shows that the handler ran before SendMessageW
  // returned. Other messages are left to the normal handling.
  SetBehaviour(h, [](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_USER + 7) return false;
    *r = static_cast<LRESULT>(w * 2);
    return true;
  });
  Log().Clear();
  EXPECT_TRUE(PostMessageW(h, WM_USER + 7, 1, 0));
  EXPECT_EQ(SendMessageW(h, WM_USER + 7, 21, 0), 42);
  // Both messages log the same text, 0x0407, so the mark tells them apart. The one sent stands
  // before it although the other was posted earlier; the posted one appears only once the loop
  // runs.
  Log().Mark("loop");
  Drain();
  EXPECT_EQ(Log().Lines(), (Lines{"w 0x0407", "-- loop", "w 0x0407"}));
}

TEST_F(UserMessageTest, QueueGivesPostedThenPaintThenTimersWhenAllWait) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Let the first paint of the new window pass.
  Drain();
  SetTimer(h, 7, 100, nullptr);
  // Makes all three kinds ready in one step: the 100 ms timer is overdue after 200 ms, the window
  // needs painting, and a message is posted. The post is made last, so its first place in the
  // result comes from the queue's ranking and not from the order of the calls.
  host.Then([this, h] {
    host.nowMs += 200;
    InvalidateRect(h, nullptr, FALSE);
    PostMessageW(h, WM_USER + 5, 0, 0);
  });
  // A later script step, reached only after those three messages have been taken. It ends the
  // loop, because GetMessageW returns FALSE for WM_QUIT and leaves the exit code 3 in wParam.
  host.Then([] { PostQuitMessage(3); });
  std::vector<std::string> order;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) {
    order.push_back(user_test::MessageName(m.message));
    DispatchMessageW(&m);
  }
  EXPECT_EQ(m.wParam, 3u);
  KillTimer(h, 7);
  EXPECT_EQ(order, (std::vector<std::string>{"0x0405", "WM_PAINT", "WM_TIMER"}));
}

TEST_F(UserMessageTest, QuitComesAfterPostedMessagesButBeforeInputAndTimers) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Drain();
  SetTimer(h, 1, 10, nullptr);
  // The timer is 40 ms overdue before anything is posted, and the quit is asked before WM_USER is
  // posted. The expected order, WM_USER, WM_QUIT, WM_TIMER, is therefore not the order in which
  // they became ready.
  host.nowMs += 50;
  PostQuitMessage(9);
  PostMessageW(h, WM_USER, 0, 0);
  MSG m;
  EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 9u);
  // WM_QUIT is handed out once. The next call works normally again and returns the waiting timer.
  EXPECT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  KillTimer(h, 1);
}

TEST_F(UserMessageTest, TimersTickOnTheVirtualClockAndNeverPileUp) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
  std::vector<std::string> ticks;
  SetBehaviour(h, [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
    if (m == WM_TIMER) {
      // The clock stands at 1000 when the timers are set, so the subtraction gives the time since
      // then: "88@200" is timer 88 firing 200 ms after the start.
      ticks.push_back(std::to_string(w) + "@" + std::to_string(host.nowMs - 1000));
    }
    return false;
  });
  EXPECT_EQ(SetTimer(h, 99, 700, nullptr), 99u);
  EXPECT_EQ(SetTimer(h, 88, 200, nullptr), 88u);
  // Each step goes to the nearest due time of either timer, so the five stops are 200, 400, 600,
  // 700 and 800. The stall then ends at 1800, where timer 99, due at 1400, also fires just once.
  for (int i = 0; i < 5; ++i) host.AdvanceToNextTimer();
  // A long stall: the 200 ms timer fires once, not once per missed period.
  host.Advance(1000);
  host.Then([h] {
    KillTimer(h, 88);
    KillTimer(h, 99);
  });
  RunScript();
  EXPECT_EQ(ticks, (std::vector<std::string>{"88@200", "88@400", "88@600", "99@700", "88@800",
                                             "88@1800", "99@1800"}));
}

TEST_F(UserMessageTest, TimerWithProcedureIsCalledThroughDispatch) {
  static int calls = 0;
  // The counter is static because a plain callback function cannot capture locals. It is set back
  // here so that running the test again in the same process starts from zero.
  calls = 0;
  struct P {
    static void CALLBACK Tick(HWND, UINT msg, UINT_PTR, DWORD) {
      EXPECT_EQ(msg, WM_TIMER);
      ++calls;
    }
  };
  // Without a window the requested id is ignored and SetTimer picks one, so the returned value
  // must be kept: it is the only way to kill this timer later.
  UINT_PTR id = SetTimer(nullptr, 0, 50, P::Tick);
  EXPECT_NE(id, 0u);
  host.AdvanceToNextTimer().AdvanceToNextTimer();
  host.Then([id] { KillTimer(nullptr, id); });
  RunScript();
  EXPECT_EQ(calls, 2);
}

TEST_F(UserMessageTest, PostedTimerMessageWithAForeignProcedureIsNotCalled) {
  static int calls = 0;
  calls = 0;
  struct P {
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ++calls; }
  };
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
  // No timer with this procedure exists yet, so the pointer in lParam must not be called just
  // because a message carries it.
  PostMessageW(h, WM_TIMER, 3, reinterpret_cast<LPARAM>(P::Tick));
  Drain();
  EXPECT_EQ(calls, 0);
  SetTimer(h, 3, 10, P::Tick);
  // The same message is now accepted, since timer 3 was set with this procedure. The test does not
  // move the clock, so the single call comes from the posted message and not from the timer
  // falling due.
  PostMessageW(h, WM_TIMER, 3, reinterpret_cast<LPARAM>(P::Tick));
  Drain();
  EXPECT_EQ(calls, 1);
  KillTimer(h, 3);
}

TEST_F(UserMessageTest, KillTimerOfAnUnknownTimerFails) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(KillTimer(h, 5));
  SetTimer(h, 5, 100, nullptr);
  EXPECT_TRUE(KillTimer(h, 5));
  // The timer is already gone after the first kill, so killing it twice fails just as for an id
  // that was never set.
  EXPECT_FALSE(KillTimer(h, 5));
}

TEST_F(UserMessageTest, DestroyedWindowLosesItsTimersAndQueuedMessages) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
  SetTimer(h, 1, 10, nullptr);
  PostMessageW(h, WM_USER, 0, 0);
  DestroyWindow(h);
  // Brings the clock past the 10 ms period, so that a timer that outlived its window would show up
  // in the peek, as would the posted WM_USER.
  host.nowMs += 100;
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserMessageTest, PaintErasesThroughBeginPaintAndValidates) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Drain();
  Log().Clear();
  // TRUE asks for the background to be erased. WM_ERASEBKGND is logged after WM_PAINT because it
  // is sent while the paint is being handled.
  InvalidateRect(h, nullptr, TRUE);
  Drain();
  EXPECT_EQ(Log().Only({WM_PAINT, WM_ERASEBKGND}), (Lines{"w WM_PAINT", "w WM_ERASEBKGND"}));
  // Painted: nothing more waits.
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(UserMessageTest, BeginPaintReportsTheUpdateAreaAndWhetherTheBackgroundIsLeftToErase) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Drain();
  RECT part{5, 5, 10, 10};
  InvalidateRect(h, &part, TRUE);
  PAINTSTRUCT ps;
  // Painting starts here without a WM_PAINT having been dispatched. BeginPaint takes over the
  // update area and validates it, which is why GetUpdateRect finds nothing afterwards.
  HDC dc = BeginPaint(h, &ps);
  EXPECT_NE(dc, nullptr);
  EXPECT_TRUE(EqualRect(&ps.rcPaint, &part));
  // The recorder class has no background brush: WM_ERASEBKGND answers 0, so the painter is
  // told to erase.
  EXPECT_TRUE(ps.fErase);
  EndPaint(h, &ps);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(h, &update, FALSE));
}

TEST_F(UserMessageTest, UpdateWindowPaintsAtOnceAndOnlyWhenNeeded) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  Drain();
  Log().Clear();
  // Nothing is invalid yet, so this call must leave no line before the mark. The second call
  // paints with no message loop running.
  UpdateWindow(h);
  InvalidateRect(h, nullptr, FALSE);
  Log().Mark("update");
  UpdateWindow(h);
  EXPECT_EQ(Log().Only({WM_PAINT}), (Lines{"-- update", "w WM_PAINT"}));
}

TEST_F(UserMessageTest, ProcedureThatIgnoresPaintIsNotRepaintedForEver) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  // Claims WM_PAINT as handled but never calls BeginPaint, so the handler itself validates
  // nothing. The peek after Drain must still find no further paint waiting.
  SetBehaviour(h, [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    *r = 0;
    return m == WM_PAINT;
  });
  Drain();
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(UserMessageTest, HiddenWindowsGetNoPaint) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 40, 30);
  InvalidateRect(h, nullptr, TRUE);
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  // Shows the window without activating it. It needs painting from this point on, whereas the
  // invalidation while it was hidden produced nothing.
  ShowWindow(h, SW_SHOWNA);
  EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(UserMessageTest, PeekFiltersByWindowAndRange) {
  HWND a = MakeWindow("a", WS_POPUP, 0, 0, 10, 10);
  HWND b = MakeWindow("b", WS_POPUP, 0, 0, 10, 10);
  HWND child = MakeWindow("child", WS_CHILD, 0, 0, 5, 5, b, 1);
  PostMessageW(a, WM_USER, 0, 0);
  PostMessageW(child, WM_USER + 1, 0, 0);
  PostMessageW(nullptr, WM_USER + 2, 0, 0);
  MSG m;
  // A window filter also matches the children of that window, so asking for b finds the message
  // posted to child and passes over the earlier one for a.
  EXPECT_TRUE(PeekMessageW(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  // The handle -1 selects only messages posted to no window.
  EXPECT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // Both messages in this range have been removed by now, and a's WM_USER lies just below it. The
  // next peek finds that one but leaves it in the queue, so the last call can still take it.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER + 1, WM_USER + 9, PM_REMOVE));
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
}

TEST_F(UserMessageTest, ExhaustedScriptIsReportedAndEndsTheLoop) {
  std::vector<std::string> errors;
  // Collects the report so that it can be checked here. GetMessageW returns FALSE with no quit
  // posted, so a loop waiting on an empty script ends and does not hang.
  host.onScriptError = [&](const std::string& e) { errors.push_back(e); };
  MSG m;
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("script is exhausted"), std::string::npos);
}

TEST_F(UserMessageTest, WaitingForATimerWhenNoneIsSetIsReported) {
  std::vector<std::string> errors;
  host.onScriptError = [&](const std::string& e) { errors.push_back(e); };
  host.AdvanceToNextTimer();
  MSG m;
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  // Exactly one report is expected: the missing timer must not be followed by a second one about
  // the script having run out.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no timer"), std::string::npos);
}

TEST_F(UserMessageTest, TranslateMessagePostsCharactersOfPrintableKeys) {
  HWND h = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Drain();
  Log().Clear();
  // Without Shift the key 81 gives the character 113, 'q'; with Shift held it gives 81, 'Q'. Shift
  // itself (16) and the left arrow (37) are not printable and bring no WM_CHAR.
  host.Key('Q').KeyDown(VK_SHIFT).Key('Q').KeyUp(VK_SHIFT).Key(VK_LEFT);
  RunScript();
  EXPECT_EQ(Log().Only({WM_KEYDOWN, WM_CHAR}),
            (Lines{"w WM_KEYDOWN 81", "w WM_CHAR 113", "w WM_KEYDOWN 16", "w WM_KEYDOWN 81",
                   "w WM_CHAR 81", "w WM_KEYDOWN 37"}));
  (void)h;
}

}  // namespace

namespace {

// The Linux host without a display: its headless screen brings no input, and a timer that is
// already due needs no wait at all.
TEST(UserLinuxHostWait, DueTimerReturnsAtOnceWithoutInput) {
  // Both guards are declared before the host, so the environment is already set when the host is
  // built and is restored only after the host is destroyed.
  harness::ScopedEnv noDisplay("DISPLAY", nullptr);
  harness::ScopedEnv noHeadless("PLATFORM_DISPLAY", nullptr);
  platform::LinuxHost linuxHost;
  EXPECT_TRUE(linuxHost.Screen().WaitForEvents(0).empty());
  platform::DisplayInfo d = linuxHost.Screen().Info();
  EXPECT_EQ(d.dpi, 96u);
  EXPECT_LE(d.workArea.bottom, d.height);
}

}  // namespace
