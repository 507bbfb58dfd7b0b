// Windows: creation and destruction order, the CBT hook, window data, relations, geometry,
// z-order bands and metrics, as message sequences.
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using user_test::SetBehaviour;
using Lines = std::vector<std::string>;

class UserWindowTest : public user_test::UserTest {};

LRESULT CALLBACK LoggingCbtHook(int code, WPARAM wParam, LPARAM lParam) {
  auto& log = user_test::MessageLog::Get();
  if (code == HCBT_CREATEWND) log.Add("hook HCBT_CREATEWND");
  if (code == HCBT_DESTROYWND)
    log.Add("hook HCBT_DESTROYWND " + log.NameOf(reinterpret_cast<HWND>(wParam)));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(UserWindowTest, CreationRunsHookThenNcCreateThenCreateThenFirstSizeAndMove) {
  HHOOK hook = SetWindowsHookExW(WH_CBT, LoggingCbtHook, nullptr, GetCurrentThreadId());
  HWND main = MakeWindow("main", WS_POPUP, 10, 20, 300, 200);
  UnhookWindowsHookEx(hook);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Log().Lines(),
            (Lines{"hook HCBT_CREATEWND", "main WM_NCCREATE", "main WM_NCCALCSIZE",
                   "main WM_CREATE", "main WM_SIZE (300,200)", "main WM_MOVE (10,20)"}));
}

TEST_F(UserWindowTest, VisibleCreationShowsAndActivatesAfterCreate) {
  HWND main = MakeWindow("main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50);
  EXPECT_EQ(Log().Lines(),
            (Lines{"main WM_NCCREATE", "main WM_NCCALCSIZE", "main WM_CREATE",
                   "main WM_SIZE (100,50)", "main WM_MOVE (0,0)", "main WM_SHOWWINDOW 1",
                   "main WM_WINDOWPOSCHANGING", "main WM_NCACTIVATE 1", "main WM_ACTIVATE 1 null",
                   "main WM_SETFOCUS null", "main WM_WINDOWPOSCHANGED"}));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_TRUE(IsWindowVisible(main));
}

TEST_F(UserWindowTest, CreateAnsweringMinusOneFailsAndDestroysTheWindow) {
  user_test::RegisterRecorderClasses();
  static HWND seen = nullptr;
  struct Refuse {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      seen = h;
      if (m == WM_CREATE) {
        user_test::MessageLog::Get().Add("WM_CREATE -> -1");
        return -1;
      }
      if (m == WM_DESTROY || m == WM_NCDESTROY) {
        user_test::MessageLog::Get().Add(user_test::MessageName(m));
      }
      return DefWindowProcW(h, m, w, l);
    }
  };
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Refuse::Proc;
  wc.lpszClassName = u"RefuseCreate";
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, u"RefuseCreate", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(IsWindow(seen));
  EXPECT_EQ(Log().Lines(), (Lines{"WM_CREATE -> -1", "WM_DESTROY", "WM_NCDESTROY"}));
}

TEST_F(UserWindowTest, CbtHookThatVetoesCreationLeavesNoWindowAndSendsNothing) {
  struct Veto {
    static LRESULT CALLBACK Hook(int code, WPARAM, LPARAM) { return code == HCBT_CREATEWND; }
  };
  HHOOK hook = SetWindowsHookExW(WH_CBT, Veto::Hook, nullptr, GetCurrentThreadId());
  HWND h = MakeWindow("vetoed", WS_POPUP, 0, 0, 10, 10);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(Log().Lines().empty());
}

// A framework attaches itself in the hook by subclassing: the new procedure receives the
// window's first message, WM_NCCREATE, and passes on to the class procedure.
TEST_F(UserWindowTest, SubclassingInTheCbtHookSeesWmNcCreateFirst) {
  static WNDPROC classProc = nullptr;
  static std::vector<std::string> seen;
  seen.clear();
  struct Attach {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      seen.push_back(user_test::MessageName(m));
      return CallWindowProcW(classProc, h, m, w, l);
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
      if (code == HCBT_CREATEWND) {
        auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        EXPECT_EQ(cbt->lpcs->cx, 40);
        classProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
      }
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
  };
  HHOOK hook = SetWindowsHookExW(WH_CBT, Attach::Hook, nullptr, GetCurrentThreadId());
  HWND h = MakeWindow("sub", WS_POPUP, 0, 0, 40, 30);
  UnhookWindowsHookEx(hook);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(classProc, user_test::RecorderProc);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "WM_NCCREATE");
  EXPECT_EQ(Log().Lines().front(), "sub WM_NCCREATE");
}

TEST_F(UserWindowTest, HooksChainNewestFirstAndUnhookRemovesOne) {
  static std::vector<int> order;
  static HHOOK first = nullptr;
  static HHOOK second = nullptr;
  order.clear();
  struct Chain {
    static LRESULT CALLBACK One(int c, WPARAM w, LPARAM l) {
      order.push_back(1);
      return CallNextHookEx(first, c, w, l);
    }
    static LRESULT CALLBACK Two(int c, WPARAM w, LPARAM l) {
      order.push_back(2);
      return CallNextHookEx(second, c, w, l);
    }
  };
  first = SetWindowsHookExW(WH_CBT, Chain::One, nullptr, GetCurrentThreadId());
  second = SetWindowsHookExW(WH_CBT, Chain::Two, nullptr, GetCurrentThreadId());
  HWND a = MakeWindow("a", WS_POPUP, 0, 0, 1, 1);
  EXPECT_TRUE(UnhookWindowsHookEx(second));
  EXPECT_FALSE(UnhookWindowsHookEx(second));
  order.push_back(0);
  DestroyWindow(a);
  EXPECT_TRUE(UnhookWindowsHookEx(first));
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0, 1}));
}

TEST_F(UserWindowTest, DestroyGoesToOwnedWindowsFirstThenWindowBeforeChildrenAndNcDestroyLast) {
  HWND owner = MakeWindow("owner", WS_POPUP, 0, 0, 100, 100);
  HWND c1 = MakeWindow("c1", WS_CHILD, 0, 0, 10, 10, owner, 1);
  HWND c2 = MakeWindow("c2", WS_CHILD, 10, 0, 10, 10, owner, 2);
  HWND g = MakeWindow("g", WS_CHILD, 0, 0, 5, 5, c1, 3);
  HWND owned = MakeWindow("owned", WS_POPUP, 0, 0, 10, 10, owner);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owned), owner);
  EXPECT_EQ(GetParent(c1), owner);
  Log().Clear();
  HHOOK hook = SetWindowsHookExW(WH_CBT, LoggingCbtHook, nullptr, GetCurrentThreadId());
  EXPECT_TRUE(DestroyWindow(owner));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(Log().Only({WM_DESTROY, WM_NCDESTROY}),
            (Lines{"owned WM_DESTROY", "owned WM_NCDESTROY", "owner WM_DESTROY", "c1 WM_DESTROY",
                   "g WM_DESTROY", "c2 WM_DESTROY", "g WM_NCDESTROY", "c1 WM_NCDESTROY",
                   "c2 WM_NCDESTROY", "owner WM_NCDESTROY"}));
  EXPECT_EQ(Log().Lines().front(), "hook HCBT_DESTROYWND owner");
  for (HWND h : {owner, c1, c2, g, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(UserWindowTest, WindowDataReadsAndWritesEachIndex) {
  user_test::RegisterRecorderClasses();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = user_test::RecorderProc;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = u"RecorderExtra";
  RegisterClassExW(&wc);
  HWND h = MakeWindow("w", WS_POPUP | WS_BORDER, 0, 0, 10, 10, nullptr, 0, WS_EX_TOOLWINDOW,
                      u"RecorderExtra");
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE),
            static_cast<LONG_PTR>(static_cast<LONG>(WS_POPUP | WS_BORDER)));
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
  EXPECT_EQ(SetWindowLongPtrW(h, sizeof(LONG_PTR), -7), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, sizeof(LONG_PTR)), -7);
  // An index past the extra bytes fails instead of reading beyond them.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrW(h, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  Log().Clear();
  SetWindowLongPtrW(h, GWL_EXSTYLE, WS_EX_LAYERED);
  EXPECT_EQ(GetWindowLongPtrW(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_LAYERED));
  EXPECT_EQ(Log().Lines(), (Lines{"w WM_STYLECHANGING", "w WM_STYLECHANGED"}));
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(user_test::RecorderProc));
}

TEST_F(UserWindowTest, TextIsCutToTheBufferAndTerminated) {
  HWND h = MakeWindow("t", WS_POPUP, 0, 0, 10, 10);
  EXPECT_TRUE(SetWindowTextW(h, u"Halden"));
  WCHAR buf[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetWindowTextW(h, buf, 4), 3);
  EXPECT_EQ(std::u16string(buf), u"Hal");
  EXPECT_EQ(GetWindowTextLengthW(h), 6);
  WCHAR full[16];
  EXPECT_EQ(GetWindowTextW(h, full, 16), 6);
  EXPECT_EQ(std::u16string(full), u"Halden");
}

TEST_F(UserWindowTest, ControlIdsFindChildren) {
  HWND dlg = MakeWindow("dlg", WS_POPUP, 0, 0, 100, 100);
  HWND a = MakeWindow("a", WS_CHILD, 0, 0, 10, 10, dlg, 1000);
  HWND b = MakeWindow("b", WS_CHILD, 0, 0, 10, 10, dlg, 1001);
  EXPECT_EQ(GetDlgItem(dlg, 1001), b);
  EXPECT_EQ(GetDlgItem(dlg, 1000), a);
  EXPECT_EQ(GetDlgItem(dlg, 5), nullptr);
  EXPECT_EQ(GetDlgCtrlID(b), 1001);
  EXPECT_EQ(GetWindow(dlg, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_TRUE(IsChild(dlg, b));
}

TEST_F(UserWindowTest, ChildGeometryIsRelativeToTheParentClientArea) {
  HWND top = MakeWindow("top", WS_POPUP | WS_CAPTION, 100, 50, 300, 200);
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 300 - 6);
  EXPECT_EQ(client.bottom, 200 - 29);
  HWND child = MakeWindow("child", WS_CHILD, 10, 20, 30, 40, top, 7);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 100 + 3 + 10);
  EXPECT_EQ(r.top, 50 + 26 + 20);
  EXPECT_EQ(r.right - r.left, 30);
  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 114);
  EXPECT_EQ(p.y, 98);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
}

struct AdjustCase {
  DWORD style;
  DWORD exStyle;
  RECT expected;
};

TEST_F(UserWindowTest, AdjustWindowRectGrowsByTheFrameOfTheStyles) {
  const AdjustCase cases[] = {
      {WS_CAPTION | WS_POPUP, 0, {-3, -26, 729, 182}},
      {WS_POPUP | WS_DLGFRAME, 0, {-3, -3, 729, 182}},
      {WS_POPUP, WS_EX_DLGMODALFRAME, {-3, -3, 729, 182}},
      {WS_POPUP | WS_BORDER, 0, {-1, -1, 727, 180}},
      {WS_POPUP, 0, {0, 0, 726, 179}},
  };
  for (const AdjustCase& c : cases) {
    RECT r{0, 0, 726, 179};
    EXPECT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << std::hex << c.style << ": " << std::dec << r.left
                                            << "," << r.top << "," << r.right << "," << r.bottom;
  }
  RECT r{0, 0, 726, 179};
  AdjustWindowRect(&r, WS_CAPTION | DS_SETFONT | DS_FIXEDSYS, FALSE);
  EXPECT_EQ(r.right - r.left, 732);
  EXPECT_EQ(r.bottom - r.top, 208);
}

TEST_F(UserWindowTest, WorkAreaAndScreenComeFromTheHostDisplay) {
  host.display.info.width = 1920;
  host.display.info.height = 1080;
  host.display.info.workArea = RECT{0, 0, 1920, 1040};
  RECT work{};
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  host.display.info.dpi = 192;
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 46);
}

TEST_F(UserWindowTest, SetWindowPosSendsChangingThenChangedWithMoveAndSize) {
  HWND h = MakeWindow("w", WS_POPUP, 0, 0, 100, 100);
  Log().Clear();
  SetWindowPos(h, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(Log().Lines(),
            (Lines{"w WM_WINDOWPOSCHANGING", "w WM_NCCALCSIZE", "w WM_WINDOWPOSCHANGED",
                   "w WM_MOVE (5,6)", "w WM_SIZE (70,80)"}));
  Log().Clear();
  MoveWindow(h, 9, 9, 70, 80, TRUE);
  EXPECT_EQ(Log().Lines(),
            (Lines{"w WM_WINDOWPOSCHANGING", "w WM_WINDOWPOSCHANGED", "w WM_MOVE (9,9)"}));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 9);
  EXPECT_EQ(r.bottom, 89);
}

std::vector<HWND> ZOrder() {
  std::vector<HWND> out;
  for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    out.push_back(h);
  }
  return out;
}

TEST_F(UserWindowTest, TopmostWindowsStayAboveOthersAndOwnedWindowsAboveTheirOwner) {
  HWND a = MakeWindow("a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = MakeWindow("b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND owned = MakeWindow("owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, a);
  HWND c = MakeWindow("c", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  EXPECT_EQ(ZOrder(), (std::vector<HWND>{c, owned, b, a}));
  // Bringing the owner forward brings what it owns along, above it.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(ZOrder(), (std::vector<HWND>{owned, a, c, b}));
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(ZOrder(), (std::vector<HWND>{b, owned, a, c}));
  // An ordinary window activated later still stays below the topmost one.
  SetActiveWindow(c);
  EXPECT_EQ(ZOrder(), (std::vector<HWND>{b, c, owned, a}));
  // A topmost owner makes its owned windows topmost too, above it.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(ZOrder(), (std::vector<HWND>{owned, a, b, c}));
  EXPECT_TRUE(GetWindowLongPtrW(owned, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // An owned window created under a topmost owner enters topmost, above it.
  HWND late = MakeWindow("late", WS_POPUP, 0, 0, 10, 10, a);
  EXPECT_TRUE(GetWindowLongPtrW(late, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(ZOrder().front(), late);
}

TEST_F(UserWindowTest, ShowWindowAnswersThePreviousVisibilityAndHidingPassesActivationToTheOwner) {
  HWND owner = MakeWindow("owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND popup = MakeWindow("popup", WS_POPUP, 0, 0, 10, 10, owner);
  EXPECT_FALSE(ShowWindow(popup, SW_SHOW));
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_TRUE(ShowWindow(popup, SW_SHOW));
  Log().Clear();
  EXPECT_TRUE(ShowWindow(popup, SW_HIDE));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(
      Log().Only({WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
      (Lines{"popup WM_SHOWWINDOW 0", "popup WM_ACTIVATE 0 owner", "owner WM_ACTIVATE 1 popup",
             "popup WM_KILLFOCUS owner", "owner WM_SETFOCUS popup"}));
  EXPECT_FALSE(ShowWindow(popup, SW_HIDE));
}

TEST_F(UserWindowTest, DisablingAWindowTakesItsFocusAndAnswersThePreviousState) {
  HWND top = MakeWindow("top", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
  SetFocus(child);
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_TRUE(IsWindowEnabled(child));
}

TEST_F(UserWindowTest, ClassesRegisterOnceAndUnknownClassesFail) {
  user_test::RegisterRecorderClasses();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = user_test::RecorderProc;
  wc.lpszClassName = u"recorder";  // names match regardless of case
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
}

}  // namespace
