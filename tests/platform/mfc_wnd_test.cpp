// CWnd on the window system, tested as message sequences: attachment through the creation
// hook, the map -> default processing path, command routing and owner-draw reflection to child
// controls, control colours, subclassing, destruction and the pre-translation walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc.h"
#include "platform/scripted_host.h"

namespace {

using Log = std::vector<std::string>;

// What the window's own class procedure sees, i.e. the default processing.
Log* g_classLog = nullptr;

// Messages not listed here give an empty string, which ClassProc takes as "do not log". That keeps
// the window system's other messages out of the exact log comparisons, so a test that wants to see
// a new message must add it here first.
std::string Name(UINT message) {
  switch (message) {
    case WM_NCCREATE:
      return "WM_NCCREATE";
    case WM_CREATE:
      return "WM_CREATE";
    case WM_TIMER:
      return "WM_TIMER";
    case WM_MOVE:
      return "WM_MOVE";
    case WM_DESTROY:
      return "WM_DESTROY";
    case WM_NCDESTROY:
      return "WM_NCDESTROY";
    case WM_COMMAND:
      return "WM_COMMAND";
    case WM_DRAWITEM:
      return "WM_DRAWITEM";
    case WM_CTLCOLORBTN:
      return "WM_CTLCOLORBTN";
    case WM_CTLCOLORDLG:
      return "WM_CTLCOLORDLG";
    case WM_USER:
      return "WM_USER";
    default:
      return "";
  }
}

LRESULT ClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::string name = Name(message);
  // The pointer is null outside a fixture's lifetime, and messages arriving then go unlogged.
  if (g_classLog != nullptr && !name.empty()) g_classLog->push_back("class " + name);
  // The whole control-colour range gets one recognisable number, so a test can tell an answer
  // given here from one given by OnCtlColor. The return has to come before DefWindowProcW, whose
  // own answer would replace it.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return 0x5150;
  return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

constexpr LPCWSTR kClassName = u"MfcTestWindow";

// Writes a line for each hook and handler into the same log that ClassProc uses, so one list shows
// the order between the object and the default processing. The log is held by reference and must
// outlive the window, because destruction still adds PostNcDestroy.
class CLoggingWnd : public CWnd {
 public:
  explicit CLoggingWnd(Log& log, std::string name = "wnd") : m_log(log), m_name(std::move(name)) {}

  void PreSubclassWindow() override { m_log.push_back(m_name + " PreSubclassWindow"); }
  void PostNcDestroy() override { m_log.push_back(m_name + " PostNcDestroy"); }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    m_log.push_back(m_name + " PreTranslateMessage");
    // Returning TRUE ends the pre-translation walk at this window. With m_consume left at 0, a
    // WM_KEYDOWN never matches and the walk goes on.
    return pMsg->message == m_consume;
  }

  int OnCreate(LPCREATESTRUCTW cs) {
    m_log.push_back(m_name + " OnCreate");
    // The base handler passes the message on to the default processing, which is why "class
    // WM_CREATE" follows "OnCreate" in the log.
    return CWnd::OnCreate(cs);
  }
  void OnTimer(UINT_PTR id) {
    m_log.push_back(m_name + " OnTimer " + std::to_string(id));
    if (id == 1) CWnd::OnTimer(id);  // only timer 1 goes on to the default processing
  }
  void OnSave() { m_log.push_back(m_name + " OnSave"); }
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    m_log.push_back(m_name + " OnCtlColor " + std::to_string(nCtlColor));
    // Dialog requests are answered here without calling the base, so ClassProc never sees them.
    // Other kinds go on and come back with ClassProc's number.
    if (nCtlColor == CTLCOLOR_DLG) return reinterpret_cast<HBRUSH>(0x7777);
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  }

  UINT m_consume = 0;

 protected:
  Log& m_log;
  std::string m_name;

  DECLARE_MESSAGE_MAP()
};

// The second argument names the class whose map is searched next when no entry here matches. The
// click entry matches control id 1000 only.
BEGIN_MESSAGE_MAP(CLoggingWnd, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_BN_CLICKED(1000, &CLoggingWnd::OnSave)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A derived map that takes WM_MOVE and leaves the rest to its base's.
class CDerivedWnd : public CLoggingWnd {
 public:
  using CLoggingWnd::CLoggingWnd;
  // Does not call the base handler, so WM_MOVE leaves no "class" line.
  void OnMove(int x, int y) {
    m_log.push_back(m_name + " OnMove " + std::to_string(x) + "," + std::to_string(y));
  }

  DECLARE_MESSAGE_MAP()
};

// A message without an entry here is looked up in CLoggingWnd's map, so WM_TIMER sent to a
// CDerivedWnd still reaches OnTimer.
BEGIN_MESSAGE_MAP(CDerivedWnd, CLoggingWnd)
ON_WM_MOVE()
END_MESSAGE_MAP()

class CDrawButton : public CButton {
 public:
  explicit CDrawButton(Log& log) : m_log(log) {}
  // The system sends WM_DRAWITEM to the parent, not to the button. This override runs only because
  // the parent's CWnd hands the request back to the control's object.
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    m_log.push_back("button DrawItem " + std::to_string(dis->CtlID));
  }

 private:
  Log& m_log;
};

// Members are built before the constructor body runs, so the scripted host is already current when
// the window class is registered.
class MfcWnd : public ::testing::Test {
 protected:
  MfcWnd() {
    g_classLog = &m_log;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &ClassProc;
    wc.lpszClassName = kClassName;
    ::RegisterClassExW(&wc);
  }
  // The log is a member and is destroyed after this body, so the global pointer has to be cleared
  // here or it would dangle into the next test.
  ~MfcWnd() override { g_classLog = nullptr; }

  // A top-level window attached to wnd while it is created.
  static void Create(CWnd& wnd, HWND parent = nullptr, UINT id = 0) {
    // For a child window the menu argument carries the control id, hence the cast of id. A failed
    // ASSERT leaves only this helper and not the calling test.
    ASSERT_TRUE(wnd.CreateEx(0, kClassName, u"", parent ? WS_CHILD : WS_POPUP, 0, 0, 100, 50,
                             parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))));
  }

  // The log lines since the last call.
  Log Take() {
    // Swapping empties the log in place, so the references held by the windows and by g_classLog
    // stay valid.
    Log out;
    out.swap(m_log);
    return out;
  }

  platform::ScriptedHost m_host;
  // Must be declared after m_host: it is built from the host and has to be destroyed before it.
  platform::ScopedHost m_scope{m_host};
  Log m_log;
};

TEST_F(MfcWnd, CreationAttachesBeforeTheFirstMessage) {
  CLoggingWnd wnd(m_log);
  Create(wnd);
  ASSERT_NE(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  // The object is attached before WM_NCCREATE, whose default processing runs the class procedure.
  // (The window system's own messages after WM_CREATE are not looked at.)
  const Log created = Take();
  // WM_NCCREATE has no map entry and shows only the class line, while WM_CREATE runs the handler
  // first and then the default processing.
  const Log expected{"wnd PreSubclassWindow", "class WM_NCCREATE", "wnd OnCreate",
                     "class WM_CREATE"};
  // An ASSERT, because the range of four lines taken next would run past the end of a shorter log.
  ASSERT_GE(created.size(), expected.size());
  EXPECT_EQ(Log(created.begin(), created.begin() + 4), expected);
  wnd.DestroyWindow();
  // PostNcDestroy comes last, after the default processing of WM_NCDESTROY, and the handle is
  // already cleared when DestroyWindow returns.
  EXPECT_EQ(Take(), (Log{"class WM_DESTROY", "class WM_NCDESTROY", "wnd PostNcDestroy"}));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
}

// Compares the complete log for each message, so a handler that ran twice, or default processing
// that should not have run, fails as surely as a missing line. WM_MOVE also shows that coordinates
// are signed 16-bit halves: -3 must not arrive as 65533.
TEST_F(MfcWnd, MapEntriesThenBaseMapThenDefaultProcessing) {
  CDerivedWnd wnd(m_log);
  Create(wnd);
  Take();
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Log expected;
  } cases[] = {
      // The derived map's own entry, which does not ask for the default processing.
      {WM_MOVE, 0, MAKELPARAM(5, -3), {"wnd OnMove 5,-3"}},
      // The base map's entry; its handler passes timer 1 on and keeps timer 2.
      {WM_TIMER, 1, 0, {"wnd OnTimer 1", "class WM_TIMER"}},
      {WM_TIMER, 2, 0, {"wnd OnTimer 2"}},
      // No entry anywhere: straight to the default processing.
      {WM_USER, 0, 0, {"class WM_USER"}},
  };
  for (const auto& c : cases) {
    ::SendMessageW(wnd.m_hWnd, c.message, c.wParam, c.lParam);
    EXPECT_EQ(Take(), c.expected) << Name(c.message);
  }
}

TEST_F(MfcWnd, CommandsRouteByIdAndOwnerDrawGoesBackToTheControl) {
  CLoggingWnd parent(m_log, "parent");
  Create(parent);
  CDrawButton button(m_log);
  ASSERT_TRUE(button.Create(u"OK", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 10, 10), &parent, 1000));
  // Created directly through the system, so no CWnd object belongs to this window. It is the
  // counterpart to button: its messages have nowhere to go but the parent's default processing.
  const HWND bare = ::CreateWindowExW(0, kClassName, u"", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                                      reinterpret_cast<HMENU>(1001), nullptr, nullptr);
  Take();

  // A click of control 1000 reaches the parent's entry; one of control 1001 has none.
  EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(1000, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button.m_hWnd)),
            1);
  EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED),
                           reinterpret_cast<LPARAM>(bare)),
            0);
  // The first click ends at OnSave with result 1 and never reaches the class procedure. The second
  // finds no entry, so it alone leaves the "class" line.
  EXPECT_EQ(Take(), (Log{"parent OnSave", "class WM_COMMAND"}));

  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = 1000;
  dis.hwndItem = button.m_hWnd;
  // hwndItem leads back to the button object. The parent has no map entry for WM_DRAWITEM, yet the
  // result is TRUE and the class procedure is not called.
  EXPECT_EQ(::SendMessageW(parent.m_hWnd, WM_DRAWITEM, 1000, reinterpret_cast<LPARAM>(&dis)), TRUE);
  EXPECT_EQ(Take(), (Log{"button DrawItem 1000"}));
  dis.CtlID = 1001;
  dis.hwndItem = bare;
  ::SendMessageW(parent.m_hWnd, WM_DRAWITEM, 1001, reinterpret_cast<LPARAM>(&dis));
  // With no object behind hwndItem the request is not handed back and falls through to the default
  // processing.
  EXPECT_EQ(Take(), (Log{"class WM_DRAWITEM"}));
}

// The kind passed to the handler is the message's distance from WM_CTLCOLORMSGBOX: 0x0136 - 0x0132
// = 4 for a dialog and 0x0135 - 0x0132 = 3 for a button.
TEST_F(MfcWnd, ControlColourRequestsCarryTheirKind) {
  CLoggingWnd wnd(m_log);
  Create(wnd);
  Take();
  EXPECT_EQ(::SendMessageW(wnd.m_hWnd, WM_CTLCOLORDLG, 0, reinterpret_cast<LPARAM>(wnd.m_hWnd)),
            0x7777);
  EXPECT_EQ(Take(), (Log{"wnd OnCtlColor 4"}));
  // Neither a device context nor a control is given here, and the handler is still called.
  EXPECT_EQ(::SendMessageW(wnd.m_hWnd, WM_CTLCOLORBTN, 0, 0), 0x5150);
  EXPECT_EQ(Take(), (Log{"wnd OnCtlColor 3", "class WM_CTLCOLORBTN"}));
}

TEST_F(MfcWnd, SubclassingRoutesAnExistingWindowUntilUnsubclassed) {
  const HWND hWnd = ::CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                                      nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  // Without an object the window has a temporary one, the same at every ask.
  CWnd* temporary = CWnd::FromHandle(hWnd);
  EXPECT_EQ(CWnd::FromHandle(hWnd), temporary);
  // The permanent lookup does not report temporary objects, so it tells whether a real object is
  // attached.
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
  Take();

  CLoggingWnd wnd(m_log);
  ASSERT_TRUE(wnd.SubclassWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
  // A window takes one object at a time. The refusal comes before PreSubclassWindow, since no
  // "other" line appears in the log checked below.
  EXPECT_FALSE(CLoggingWnd(m_log, "other").SubclassWindow(hWnd));
  ::SendMessageW(hWnd, WM_TIMER, 2, 0);
  EXPECT_EQ(Take(), (Log{"wnd PreSubclassWindow", "wnd OnTimer 2"}));

  // Detaching puts the class procedure back but leaves the window alive, so the test destroys it
  // itself.
  EXPECT_EQ(wnd.UnsubclassWindow(), hWnd);
  ::SendMessageW(hWnd, WM_TIMER, 2, 0);
  EXPECT_EQ(Take(), (Log{"class WM_TIMER"}));
  ::DestroyWindow(hWnd);
}

TEST_F(MfcWnd, AnObjectDestroysItsWindowWhenItGoes) {
  HWND hWnd = nullptr;
  {
    CLoggingWnd wnd(m_log);
    Create(wnd);
    // The handle is copied out because the object holding it is gone after this block.
    hWnd = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// Builds three nested windows and sends the walk up from the leaf. With no stop all three are
// asked; when middle consumes the key, top is not; with middle as the stop it is still asked, and
// the walk ends after it.
TEST_F(MfcWnd, PreTranslationWalksFromTheTargetUpToTheStop) {
  CLoggingWnd top(m_log, "top");
  Create(top);
  CLoggingWnd middle(m_log, "middle");
  Create(middle, top.m_hWnd, 5);
  CLoggingWnd leaf(m_log, "leaf");
  Create(leaf, middle.m_hWnd, 6);
  Take();

  const struct {
    HWND stop;
    UINT consumeAtMiddle;
    bool consumed;
    Log expected;
  } cases[] = {
      {nullptr,
       0,
       false,
       {"leaf PreTranslateMessage", "middle PreTranslateMessage", "top PreTranslateMessage"}},
      {nullptr, WM_KEYDOWN, true, {"leaf PreTranslateMessage", "middle PreTranslateMessage"}},
      {middle.m_hWnd, 0, false, {"leaf PreTranslateMessage", "middle PreTranslateMessage"}},
  };
  for (const auto& c : cases) {
    middle.m_consume = c.consumeAtMiddle;
    // The message is handed straight to the walk and never dispatched, so the log holds nothing
    // but the PreTranslateMessage calls.
    MSG msg{leaf.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_EQ(CWnd::WalkPreTranslateTree(c.stop, &msg) != FALSE, c.consumed);
    EXPECT_EQ(Take(), c.expected);
  }
}

TEST_F(MfcWnd, StyleChangesReportWhetherAnythingChanged) {
  CLoggingWnd wnd(m_log);
  ASSERT_TRUE(
      wnd.CreateEx(0, kClassName, u"", WS_POPUP | WS_CAPTION, 0, 0, 100, 50, nullptr, nullptr));
  EXPECT_TRUE(wnd.ModifyStyleEx(0, WS_EX_LAYERED));
  EXPECT_FALSE(wnd.ModifyStyleEx(0, WS_EX_LAYERED));
  EXPECT_NE(wnd.GetExStyle() & WS_EX_LAYERED, 0u);
  // The arguments are the bits to remove, then the bits to add. WS_POPUP is already set, so the
  // first call changes only the caption and the second finds nothing left to change.
  EXPECT_TRUE(wnd.ModifyStyle(WS_CAPTION, WS_POPUP));
  EXPECT_FALSE(wnd.ModifyStyle(WS_CAPTION, WS_POPUP));
  EXPECT_EQ(wnd.GetStyle() & (WS_POPUP | WS_CAPTION), WS_POPUP);
}

// F1 reaches the framework's help handling, which asks the window's WinHelp for its context; an
// override may drop the request.
class CHelpWnd : public CWnd {
 public:
  bool m_dropContext = false;
  void WinHelp(DWORD_PTR dwData, UINT nCmd) override {
    // Only HELP_CONTEXT is dropped; any other command still goes to the base.
    if (m_dropContext && nCmd == HELP_CONTEXT) return;
    CWnd::WinHelp(dwData, nCmd);
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpWnd, CWnd)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

TEST_F(MfcWnd, HelpRequestsGoThroughWinHelp) {
  for (const bool drop : {false, true}) {
    // The host is shared by both rounds, so the request recorded in the first must go before the
    // second can expect an empty list.
    m_host.effects.clear();
    CHelpWnd wnd;
    wnd.m_dropContext = drop;
    Create(wnd);
    // TRUE in both rounds: dropping the request in WinHelp does not make the message count as
    // unhandled.
    EXPECT_EQ(::SendMessageW(wnd.m_hWnd, WM_HELP, 0, 0), TRUE);
    EXPECT_EQ(m_host.EffectLines(),
              drop ? std::vector<std::string>{} : std::vector<std::string>{"WinHelp(0x20000, 1)"});
  }
}

}  // namespace
