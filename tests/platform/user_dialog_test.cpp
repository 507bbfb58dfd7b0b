// The dialog manager: templates and dialog units, creation order, modal and modeless dialogs,
// EndDialog at any time, WM_CLOSE, keyboard navigation, the default button and colours.
#include <cstring>

#include "user/dialog/dialog.h"
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using Lines = std::vector<std::string>;

// Writes DLGTEMPLATEEX (or DLGTEMPLATE) bytes.
class TemplateBuilder {
 public:
  // Sizes are in dialog units. The extended flag selects between the two layouts, which differ in
  // the order and width of several fields.
  TemplateBuilder(DWORD style, short cx, short cy, bool extended = true)
      : m_style(style), m_cx(cx), m_cy(cy), m_extended(extended) {}
  // A non-zero ordinal selects a predefined class and cls is then ignored; with 0 the class is
  // written by name. Returns the builder so that calls can be chained.
  TemplateBuilder& Item(const std::u16string& cls, WORD ordinal, DWORD id, DWORD style, short x,
                        short y, short cx, short cy, const std::u16string& text = u"") {
    m_items.push_back({cls, ordinal, id, style, x, y, cx, cy, text});
    return *this;
  }
  // Writes the header, the optional font and then the items in the order they were added. The
  // result has to outlive the pointer that callers take from it.
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> b;
    if (m_extended) {
      // The words 1 and 0xFFFF mark the extended form. Help id and extended style follow, and the
      // style comes last, whereas the classic form starts with the style.
      Word(b, 1);
      Word(b, 0xFFFF);
      Dword(b, 0);
      Dword(b, 0);
      Dword(b, m_style);
    } else {
      Dword(b, m_style);
      Dword(b, 0);
    }
    // In the extended form this count lies at byte 16 (2 + 2 + 4 + 4 + 4), the position that the
    // item count test overwrites.
    Word(b, static_cast<WORD>(m_items.size()));
    Word(b, 0);
    Word(b, 0);
    Word(b, static_cast<WORD>(m_cx));
    Word(b, static_cast<WORD>(m_cy));
    Word(b, 0);  // no menu
    Word(b, 0);  // the dialog class
    Text(b, u"Caption");
    // The font fields exist only when the style has DS_SETFONT, and a parser decides by the same
    // bit. Writing them without it would shift every item.
    if (m_style & DS_SETFONT) {
      Word(b, 8);
      if (m_extended) {
        Word(b, 400);
        b.push_back(0);
        b.push_back(1);
      }
      Text(b, u"MS Shell Dlg");
    }
    // Each item starts at a multiple of 4 bytes from the start of the template. The padding goes
    // before an item and never after the last one, so the final byte belongs to real data; the
    // truncation test relies on that, as it expects every shorter prefix to fail.
    for (const ItemData& i : m_items) {
      while (b.size() % 4) b.push_back(0);
      if (m_extended) {
        Dword(b, 0);
        Dword(b, 0);
        Dword(b, i.style);
      } else {
        Dword(b, i.style);
        Dword(b, 0);
      }
      Word(b, static_cast<WORD>(i.x));
      Word(b, static_cast<WORD>(i.y));
      Word(b, static_cast<WORD>(i.cx));
      Word(b, static_cast<WORD>(i.cy));
      // The id takes 32 bits in the extended form and 16 in the classic one.
      if (m_extended) {
        Dword(b, i.id);
      } else {
        Word(b, static_cast<WORD>(i.id));
      }
      // 0xFFFF in place of the first character says that a class ordinal follows instead of a
      // name.
      if (i.ordinal != 0) {
        Word(b, 0xFFFF);
        Word(b, i.ordinal);
      } else {
        Text(b, i.cls);
      }
      Text(b, i.text);
      // The length of the creation data: none.
      Word(b, 0);
    }
    return b;
  }

 private:
  struct ItemData {
    std::u16string cls;
    WORD ordinal;
    DWORD id;
    DWORD style;
    short x, y, cx, cy;
    std::u16string text;
  };
  // Low byte first, as templates are stored. Dword builds on this and writes the low word first.
  static void Word(std::vector<BYTE>& b, WORD w) {
    b.push_back(static_cast<BYTE>(w));
    b.push_back(static_cast<BYTE>(w >> 8));
  }
  static void Dword(std::vector<BYTE>& b, DWORD d) {
    Word(b, static_cast<WORD>(d));
    Word(b, static_cast<WORD>(d >> 16));
  }
  // The terminating zero is written even for an empty string, which therefore takes one word.
  static void Text(std::vector<BYTE>& b, const std::u16string& s) {
    for (char16_t c : s) Word(b, c);
    Word(b, 0);
  }
  DWORD m_style;
  short m_cx, m_cy;
  bool m_extended;
  std::vector<ItemData> m_items;
};

// Predefined class ordinals for templates: 0x0080 is Button and 0x0082 is Static.
constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The option-dialog shape: four buttons in one group and a static that starts its own.
TemplateBuilder FourButtons(DWORD buttonType = BS_OWNERDRAW) {
  // Without WS_VISIBLE, so a modeless dialog stays hidden until a test shows it.
  TemplateBuilder t(WS_POPUP | DS_SETFONT | DS_FIXEDSYS, 486, 118);
  for (int i = 0; i < 4; ++i) {
    // Only the first button has WS_GROUP; the other three belong to its group because nothing in
    // between starts a new one.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | buttonType | (i == 0 ? WS_GROUP : 0);
    // Ids run from 1000 to 1003 and the buttons touch each other at x = 6, 124, 242 and 360.
    t.Item(u"", kButton, 1000 + i, style, static_cast<short>(6 + 118 * i), 61, 118, 40, u"AAAA");
  }
  // Its WS_GROUP ends the group of buttons at 1003, so arrow keys wrap among the four. It has no
  // WS_TABSTOP, so Tab passes it.
  t.Item(u"", kStatic, 1004, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER, 7, 28, 472, 23,
         u"Static");
  return t;
}

// A dialog procedure that logs what it receives and acts through per-test hooks.
struct Proc {
  // Held in a static because the dialog procedure is a plain callback. The value outlives a test,
  // so the fixture clears it before and after each one.
  static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>& Hook() {
    static std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> hook;
    return hook;
  }
  static INT_PTR CALLBACK Dialog(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto& log = user_test::MessageLog::Get();
    // Queries and control painting are kept out of the log so that they don't get between the
    // lines that tests compare exactly.
    if (m != WM_GETDLGCODE && m != WM_CTLCOLORBTN && m != WM_CTLCOLORSTATIC && m != WM_DRAWITEM &&
        m != WM_NCHITTEST) {
      log.Add(log.Describe(h, m, w, l));
    }
    // A hook replaces the default answer completely. Without one, TRUE for WM_INITDIALOG lets the
    // dialog manager set the initial focus.
    if (Hook()) return Hook()(h, m, w, l);
    return m == WM_INITDIALOG;
  }
};

// Names dialogs "dlg" and their controls "c<id>" as they are created.
LRESULT CALLBACK NamingHook(int code, WPARAM wParam, LPARAM lParam) {
  // This hook code comes before the window gets its first message, so even the creation messages
  // are logged under the right name.
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    auto hwnd = reinterpret_cast<HWND>(wParam);
    if (cs->style & WS_CHILD) {
      user_test::MessageLog::Get().Name(
          hwnd, "c" + std::to_string(reinterpret_cast<ULONG_PTR>(cs->hMenu)));
    } else if (IS_INTRESOURCE(cs->lpszClass)) {
      // Dialogs are created with a class atom instead of a string, which tells them from top-level
      // windows created by class name.
      user_test::MessageLog::Get().Name(hwnd, "dlg");
    }
  }
  // The result matters: a non-zero value for HCBT_CREATEWND would prevent the window from being
  // created.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Adds to the common fixture a hook that names windows on creation, and a clean Proc::Hook for
// each test. Tests that need other behaviour set that hook before they create the dialog, since
// WM_INITDIALOG already runs during creation.
class UserDialogTest : public user_test::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Proc::Hook() = nullptr;
    // Limited to the current thread, the one that creates the windows of the tests.
    m_hook = SetWindowsHookExW(WH_CBT, NamingHook, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(m_hook);
    Proc::Hook() = nullptr;
    UserTest::TearDown();
  }
  HHOOK m_hook = nullptr;
  // Returns null when creation fails, so callers can check it. The template doesn't make the
  // dialog visible; tests that move the focus by keys call ShowWindow themselves.
  HWND Modeless(const std::vector<BYTE>& bytes, HWND owner = nullptr) {
    HWND d = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                        owner, Proc::Dialog, 0);
    if (d != nullptr) Log().Name(d, "dlg");
    return d;
  }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(UserDialogTest, TemplateIsLaidOutInDialogUnitsOfItsFont) {
  std::vector<BYTE> bytes = FourButtons().Bytes();
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  RECT client;
  GetClientRect(d, &client);
  // "MS Shell Dlg" 8 points at 96 dpi is Liberation Sans with an 11-pixel em: its 52 letters
  // measure 6 pixels each on average and its cell is 12 high, so 4 x 8 dialog units are 6 x 12
  // pixels.
  EXPECT_EQ(client.right, 729);
  // 486 x 6 / 4 = 729 wide and 118 x 12 / 8 = 177 high.
  EXPECT_EQ(client.bottom, 177);
  RECT r;
  GetWindowRect(GetDlgItem(d, 1001), &r);
  // The second button is at x = 6 + 118 = 124 units, and 124 x 6 / 4 = 186. Its top is 61 x 12 / 8
  // = 91.5, rounded to 92. The popup has no border and sits at the origin, so screen and client
  // coordinates agree.
  EXPECT_EQ(r.left, 186);
  EXPECT_EQ(r.top, 92);
  EXPECT_EQ(r.right - r.left, 177);
  EXPECT_EQ(r.bottom - r.top, 60);
  RECT units{0, 0, 4, 8};
  MapDialogRect(d, &units);
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 12);
  EXPECT_FALSE(IsWindowVisible(d));
  WCHAR text[16];
  GetWindowTextW(GetDlgItem(d, 1004), text, 16);
  EXPECT_EQ(std::u16string(text), u"Static");
}

TEST_F(UserDialogTest,
       ProcedureSeesFontThenInitDialogAfterAllControlsAndFocusGoesToTheFirstTabStop) {
  TemplateBuilder t(WS_POPUP | DS_SETFONT, 100, 50);
  // Control 5 comes first but is no tab stop, so the initial focus has to pass over it to control
  // 6.
  t.Item(u"Recorder", 0, 5, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10)
      .Item(u"Recorder", 0, 6, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 0, 10, 10);
  // The template refers to this class by name, so it has to be registered before the dialog is
  // created.
  user_test::RegisterRecorderClasses();
  std::vector<BYTE> bytes = t.Bytes();
  HWND d = Modeless(bytes);
  ASSERT_NE(d, nullptr);
  std::vector<std::string> creates;
  for (const std::string& line : Log().Only({WM_CREATE, WM_SETFONT, WM_INITDIALOG})) {
    creates.push_back(line);
  }
  // One font message for the dialog, a creation and a font message for each of the two controls,
  // then WM_INITDIALOG: 1 + 2 x 2 + 1 = 6.
  ASSERT_EQ(creates.size(), 6u);
  EXPECT_EQ(creates[0], "dlg WM_SETFONT");
  EXPECT_NE(creates[1].find("WM_CREATE"), std::string::npos);
  EXPECT_NE(creates[3].find("WM_CREATE"), std::string::npos);
  // The message carries the control that is about to get the focus, here the first tab stop.
  EXPECT_EQ(creates[5], "dlg WM_INITDIALOG c6");
  EXPECT_EQ(GetFocus(), GetDlgItem(d, 6));
  // The dialog procedure never sees the creation messages.
  EXPECT_TRUE(Log().Only({WM_NCCREATE}).size() == 2u);
}

TEST_F(UserDialogTest, EndDialogDuringInitDialogReturnsWithoutALoopAndNeverShows) {
  Proc::Hook() = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      EndDialog(h, 42);
      EndDialog(h, 43);  // ending twice keeps the first result
      return TRUE;
    }
    return FALSE;
  };
  std::vector<BYTE> bytes = FourButtons().Bytes();
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                      nullptr, Proc::Dialog, 0);
  EXPECT_EQ(r, 42);
  EXPECT_TRUE(Log().Only({WM_SHOWWINDOW}).empty());
  EXPECT_EQ(Log().Only({WM_DESTROY}).back(), "dlg WM_DESTROY");
}

TEST_F(UserDialogTest, ModalDialogShowsWhenItsQueueFirstRunsEmptyAndDisablesItsOwner) {
  HWND owner = MakeWindow("owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Log().Clear();
  // Static, so that the hook can store the handle without capturing anything and the script step
  // can read it later.
  static HWND dialog = nullptr;
  Proc::Hook() = [](HWND h, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      dialog = h;
      user_test::MessageLog::Get().Name(h, "dlg");
      // Posted during initialisation, so it is handled before the queue first runs empty, while
      // the dialog is still hidden.
      PostMessageW(h, WM_APP, 0, 0);
      return TRUE;
    }
    if (m == WM_APP) {
      user_test::MessageLog::Get().Add(IsWindowVisible(h) ? "dlg WM_APP visible"
                                                          : "dlg WM_APP hidden");
    }
    return FALSE;
  };
  // Runs from within the modal loop once the queue is empty; by then the dialog has been shown. It
  // also ends the dialog, which lets the blocking call below return 7.
  host.Then([owner] {
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsWindowEnabled(owner));
    EndDialog(dialog, 7);
  });
  std::vector<BYTE> bytes = FourButtons().Bytes();
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                      owner, Proc::Dialog, 0);
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(IsWindow(dialog));
  // The procedure logs the message and the hook adds the line with the visibility. Both come
  // before the show message, which proves the order.
  EXPECT_EQ(Log().Only({WM_APP, WM_SHOWWINDOW}),
            (Lines{"dlg WM_APP", "dlg WM_APP hidden", "dlg WM_SHOWWINDOW 1"}));
}

TEST_F(UserDialogTest, CloseIsPostedAsCancelAndEndsTheDialogWhenHandled) {
  Proc::Hook() = [](HWND h, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      SendMessageW(h, WM_CLOSE, 0, 0);
      // The mark falls between WM_CLOSE and the command in the log, which shows that IDCANCEL (2)
      // was posted and not sent from within WM_CLOSE.
      user_test::MessageLog::Get().Mark("close sent");
      return TRUE;
    }
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) EndDialog(h, IDCANCEL);
    return FALSE;
  };
  std::vector<BYTE> bytes = FourButtons().Bytes();
  INT_PTR r = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                      nullptr, Proc::Dialog, 0);
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(Log().Only({WM_CLOSE, WM_COMMAND}),
            (Lines{"dlg WM_CLOSE", "-- close sent", "dlg WM_COMMAND 2 0"}));
}

// A step in a running sequence: each key starts from the control where the previous step left the
// focus.
struct KeyCase {
  UINT key;
  bool shift;
  int focusAfter;
};

TEST_F(UserDialogTest, TabMovesAmongTabStopsAndArrowsWrapWithinTheGroup) {
  std::vector<BYTE> bytes = FourButtons().Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  SetFocus(GetDlgItem(d, 1000));
  // Starting at 1000, Tab and Shift+Tab step through the buttons. Right from 1003 wraps to 1000
  // and Left from there back to 1003. The final Tab also goes from 1003 to 1000, because the
  // static after it is no tab stop.
  const KeyCase cases[] = {
      {VK_TAB, false, 1001},   {VK_TAB, false, 1002},  {VK_TAB, true, 1001},
      {VK_RIGHT, false, 1002}, {VK_DOWN, false, 1003}, {VK_RIGHT, false, 1000},
      {VK_LEFT, false, 1003},  {VK_UP, false, 1002},   {VK_TAB, false, 1003},
      {VK_TAB, false, 1000},
  };
  std::vector<int> seen;
  for (const KeyCase& c : cases) {
    // WM_KEYDOWN for Tab doesn't say whether Shift is down, so the script holds the key around it
    // to set the key state.
    if (c.shift) host.KeyDown(VK_SHIFT);
    host.Key(c.key);
    if (c.shift) host.KeyUp(VK_SHIFT);
    host.Then([&] { seen.push_back(FocusId()); });
  }
  // Queued last: it makes GetMessageW return 0 and so ends the loop below.
  host.Then([] { PostQuitMessage(0); });
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) {
    // A message the dialog has handled must not be dispatched again, or the key would act twice.
    if (!IsDialogMessageW(d, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  std::vector<int> expected;
  for (const KeyCase& c : cases) expected.push_back(c.focusAfter);
  EXPECT_EQ(seen, expected);
}

TEST_F(UserDialogTest, TabStartsFromTheControlThatHasTheFocusNow) {
  std::vector<BYTE> bytes = FourButtons().Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  SetFocus(GetDlgItem(d, 1000));
  // The program moves the focus itself; Tab continues from there, not from the last Tab.
  SetFocus(GetDlgItem(d, 1002));
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessageW(d, &tab));
  EXPECT_EQ(FocusId(), 1003);
  // Disabled and hidden controls are skipped.
  EnableWindow(GetDlgItem(d, 1000), FALSE);
  ShowWindow(GetDlgItem(d, 1001), SW_HIDE);
  // The focus has moved to 1003, and the message must name the window that has it now.
  tab.hwnd = GetFocus();
  IsDialogMessageW(d, &tab);
  // From 1003 Tab wraps to 1000, which is disabled, then meets 1001, which is hidden, and stops at
  // 1002.
  EXPECT_EQ(FocusId(), 1002);
}

TEST_F(UserDialogTest, ArrowsSkipControlsThatCannotTakeTheFocus) {
  // The four buttons are one group; the static after them starts its own.
  enum class Make { kDisabled, kHidden };
  // Each case makes the first candidate unusable, so the arrow has to go one further. In the
  // third, Left from 1000 wraps to 1003, finds it disabled and ends at 1002.
  const struct {
    const char* what;
    int unusable;
    Make make;
    int from;
    UINT key;
    int focusAfter;
  } cases[] = {
      {"a disabled button on the right", 1001, Make::kDisabled, 1000, VK_RIGHT, 1002},
      {"a hidden button below", 1001, Make::kHidden, 1000, VK_DOWN, 1002},
      {"a disabled button wrapping left", 1003, Make::kDisabled, 1000, VK_LEFT, 1002},
      {"a hidden button wrapping right", 1000, Make::kHidden, 1003, VK_RIGHT, 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh dialog for each case, so that a button disabled or hidden in one doesn't affect the
    // next.
    std::vector<BYTE> bytes = FourButtons().Bytes();
    HWND d = Modeless(bytes);
    ShowWindow(d, SW_SHOW);
    if (c.make == Make::kDisabled) {
      EnableWindow(GetDlgItem(d, c.unusable), FALSE);
    } else {
      ShowWindow(GetDlgItem(d, c.unusable), SW_HIDE);
    }
    SetFocus(GetDlgItem(d, c.from));
    MSG arrow{GetFocus(), WM_KEYDOWN, c.key, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(d, &arrow));
    EXPECT_EQ(FocusId(), c.focusAfter);
    DestroyWindow(d);
  }
}

// A labelled group, a group of two, and buttons before any WS_GROUP (Quillon's popup has its
// four buttons so, with the question label after them starting a group).
TemplateBuilder Groups() {
  TemplateBuilder t(WS_POPUP | DS_SETFONT, 300, 60);
  const DWORD label = WS_CHILD | WS_VISIBLE | SS_LEFT;
  // Three groups result: 10 and 11, then 20 to 23, then 30 and 31. The first one starts without
  // WS_GROUP, simply because 10 is the first control, and 22 stays in the second because its style
  // lacks the flag.
  t.Item(u"", kButton, 10, kPush, 0, 0, 40, 14)
      .Item(u"", kButton, 11, kPush, 50, 0, 40, 14)
      .Item(u"", kStatic, 20, label | WS_GROUP, 0, 20, 40, 8, u"Label")
      .Item(u"", kButton, 21, kPush, 50, 20, 40, 14)
      .Item(u"", kStatic, 22, label, 100, 20, 40, 8, u"Note")
      .Item(u"", kButton, 23, kPush, 150, 20, 40, 14)
      .Item(u"", kButton, 30, kPush | WS_GROUP, 0, 40, 40, 14)
      .Item(u"", kButton, 31, kPush, 50, 40, 40, 14);
  return t;
}

TEST_F(UserDialogTest, GroupItemsRunFromAWsGroupControlToTheNextAndIncludeStatics) {
  std::vector<BYTE> bytes = Groups().Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  // A second dialog from the same template supplies a control that has a familiar id but another
  // parent.
  HWND other = Modeless(bytes);
  const struct {
    const char* what;
    int from;  // 0: no control; -1: a control of another dialog
    bool previous;
    int unusable;  // disabled first, for the cases that need one
    // Without a control the search still moves one step from where it starts: forward from 10
    // gives 11, and backward from 31 gives 30.
    int expected;  // 0: none
  } cases[] = {
      {"next within the group", 21, false, 0, 22},
      {"a static is an item like any other", 22, false, 0, 23},
      {"forward from the last wraps to the WS_GROUP label", 23, false, 0, 20},
      {"backward from the WS_GROUP label wraps to the last", 20, true, 0, 23},
      {"backward onto the label", 21, true, 0, 20},
      {"a disabled label is passed over", 23, false, 20, 21},
      {"a disabled last item is passed over backward", 20, true, 23, 22},
      {"the group ends before the next WS_GROUP", 31, false, 0, 30},
      {"the dialog's first control starts a group", 11, false, 0, 10},
      {"backward within the first group wraps", 10, true, 0, 11},
      {"the only usable item gives itself", 30, false, 31, 30},
      {"without a control the search starts at the first", 0, false, 0, 11},
      {"without a control a backward search starts at the last", 0, true, 0, 30},
      {"a control of another dialog gives none", -1, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unusable != 0) EnableWindow(GetDlgItem(d, c.unusable), FALSE);
    HWND from = c.from == -1  ? GetDlgItem(other, 21)
                : c.from == 0 ? nullptr
                              : GetDlgItem(d, c.from);
    HWND got = GetNextDlgGroupItem(d, from, c.previous ? TRUE : FALSE);
    EXPECT_EQ(got, c.expected == 0 ? nullptr : GetDlgItem(d, c.expected));
    // Undone after each case, as they all share one dialog.
    if (c.unusable != 0) EnableWindow(GetDlgItem(d, c.unusable), TRUE);
  }
}

TEST_F(UserDialogTest, ArrowsPassOverStaticItemsOfTheGroup) {
  std::vector<BYTE> bytes = Groups().Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  const struct {
    int from;
    UINT key;
    int focusAfter;
  } cases[] = {
      {21, VK_RIGHT, 23}, {23, VK_LEFT, 21},  {23, VK_DOWN, 21},
      {21, VK_UP, 23},    {11, VK_RIGHT, 10}, {10, VK_LEFT, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    SetFocus(GetDlgItem(d, c.from));
    MSG arrow{GetFocus(), WM_KEYDOWN, c.key, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(d, &arrow));
    EXPECT_EQ(FocusId(), c.focusAfter);
  }
  // With only statics left beside it, the focus stays where it is.
  EnableWindow(GetDlgItem(d, 21), FALSE);
  SetFocus(GetDlgItem(d, 23));
  MSG right{GetFocus(), WM_KEYDOWN, VK_RIGHT, 1, 0, {0, 0}};
  IsDialogMessageW(d, &right);
  EXPECT_EQ(FocusId(), 23);
}

TEST_F(UserDialogTest, EnterSendsTheDefaultIdOrOkAndEscapeSendsCancel) {
  std::vector<BYTE> bytes = FourButtons().Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  // An owner-draw button does not report itself as a default push button, so Enter on it falls
  // back to the default id of the dialog.
  SetFocus(GetDlgItem(d, 1001));
  Log().Clear();
  MSG enter{GetFocus(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
  MSG escape{GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
  IsDialogMessageW(d, &enter);
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), 0);
  EXPECT_EQ(SendMessageW(d, DM_SETDEFID, 1002, 0), TRUE);
  // The id is in the low word, and DC_HASDEFID in the high word tells a real default from the 0
  // returned above.
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(1002, DC_HASDEFID)));
  IsDialogMessageW(d, &enter);
  IsDialogMessageW(d, &escape);
  // With no default id Enter sends IDOK (1), after DM_SETDEFID it sends 1002, and Escape sends
  // IDCANCEL (2) regardless of the default.
  EXPECT_EQ(Log().Only({WM_COMMAND}),
            (Lines{"dlg WM_COMMAND 1 0", "dlg WM_COMMAND 1002 0", "dlg WM_COMMAND 2 0"}));
}

TEST_F(UserDialogTest, PushButtonTakingTheFocusByTabLooksDefaultWhileTheDefaultIdStays) {
  TemplateBuilder t(WS_POPUP | DS_SETFONT, 200, 50);
  // The button type is a number in the low style bits, not a set of flags, so the old type is
  // cleared before the new one is added.
  t.Item(u"", kButton, IDOK, (kPush & ~BS_PUSHBUTTON) | BS_DEFPUSHBUTTON, 0, 0, 40, 14)
      .Item(u"", kButton, 11, kPush, 50, 0, 40, 14)
      .Item(u"", kButton, 12, kPush, 100, 0, 40, 14);
  std::vector<BYTE> bytes = t.Bytes();
  HWND d = Modeless(bytes);
  ShowWindow(d, SW_SHOW);
  auto type = [d](int id) { return GetWindowLongPtrW(GetDlgItem(d, id), GWL_STYLE) & BS_TYPEMASK; };
  // A default push button in the template gives the dialog its default id.
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  EXPECT_EQ(FocusId(), IDOK);
  // Two zeros ask for the next tab stop, the same move that Tab makes.
  SendMessageW(d, WM_NEXTDLGCTL, 0, 0);
  EXPECT_EQ(FocusId(), 11);
  EXPECT_EQ(type(11), static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
  // Only one button looks like the default at a time, so the old one is drawn as a plain button
  // although its id is still the default.
  EXPECT_EQ(type(IDOK), static_cast<LONG_PTR>(BS_PUSHBUTTON));
  EXPECT_EQ(SendMessageW(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  EXPECT_EQ(SendMessageW(GetDlgItem(d, 11), WM_GETDLGCODE, 0, 0), 0x2010);
  // Setting the id also changes the look of the button it names.
  SendMessageW(d, DM_SETDEFID, 12, 0);
  EXPECT_EQ(type(12), static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
}

struct CodeCase {
  DWORD style;
  WORD cls;
  LRESULT code;
};

TEST_F(UserDialogTest, ControlsAnswerTheirDialogCodes) {
  // All buttons answer DLGC_BUTTON (0x2000). A plain push button adds 0x0020 and a default one
  // 0x0010, which lets the dialog manager swap the two looks. An owner-draw button adds neither,
  // so its type is left alone when the focus moves.
  const CodeCase cases[] = {
      {BS_PUSHBUTTON, kButton, 0x2020},
      {BS_DEFPUSHBUTTON, kButton, 0x2010},
      {BS_OWNERDRAW, kButton, 0x2000},
      {SS_CENTER, kStatic, DLGC_STATIC},
  };
  TemplateBuilder t(WS_POPUP | DS_SETFONT, 200, 50);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    t.Item(u"", cases[i].cls, static_cast<DWORD>(10 + i), WS_CHILD | WS_VISIBLE | cases[i].style, 0,
           0, 10, 10);
  }
  std::vector<BYTE> bytes = t.Bytes();
  HWND d = Modeless(bytes);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(SendMessageW(GetDlgItem(d, static_cast<int>(10 + i)), WM_GETDLGCODE, 0, 0),
              cases[i].code)
        << i;
  }
}

TEST_F(UserDialogTest, BackgroundIsErasedWithTheBrushOfWmCtlColorDlg) {
  static HBRUSH given = reinterpret_cast<HBRUSH>(GetSysColorBrush(COLOR_WINDOW));
  Proc::Hook() = [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR {
    // For colour messages the dialog procedure returns the brush itself as its result, not TRUE.
    if (m == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(given);
    return m == WM_INITDIALOG;
  };
  std::vector<BYTE> bytes = FourButtons().Bytes();
  HWND d = Modeless(bytes);
  HDC dc = GetDC(d);
  // Drops what creation logged, so that only the erase requested below is compared.
  Log().Clear();
  // 1 reports that the background has been erased.
  EXPECT_EQ(SendMessageW(d, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(d, dc);
  EXPECT_EQ(Log().Only({WM_ERASEBKGND, WM_CTLCOLORDLG}),
            (Lines{"dlg WM_ERASEBKGND", "dlg WM_CTLCOLORDLG"}));
  // Without an answer of the procedure, the default colours answer with a brush.
  Proc::Hook() = nullptr;
  EXPECT_NE(SendMessageW(d, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(GetDlgItem(d, 1004))),
            0);
}

TEST_F(UserDialogTest, EveryTruncationOfATemplateFailsWithoutReadingPastIt) {
  for (bool extended : {true, false}) {
    std::vector<BYTE> bytes = FourButtons().Bytes();
    if (!extended) {
      // The classic template names one class by ordinal and the other by string, so cuts fall
      // inside both forms.
      TemplateBuilder classic(WS_POPUP | DS_SETFONT, 100, 50, false);
      classic.Item(u"", kButton, 1, kPush, 0, 0, 10, 10, u"OK")
          .Item(u"Static", 0, 2, 0, 0, 0, 1, 1);
      bytes = classic.Bytes();
    }
    platform::user::DialogTemplate full;
    // The whole template must parse first; otherwise the failures below would say nothing about
    // truncation.
    ASSERT_TRUE(platform::user::ParseDialogTemplate(bytes.data(), bytes.size(), &full));
    EXPECT_EQ(full.extended, extended);
    EXPECT_EQ(full.faceName, u"MS Shell Dlg");
    // Stops one byte short of the full size. It starts at 0, where the vector is empty and its
    // data pointer may be null.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      // Each prefix is copied to a block of its own size, so a read past it is caught.
      std::vector<BYTE> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      platform::user::DialogTemplate t;
      EXPECT_FALSE(platform::user::ParseDialogTemplate(prefix.data(), prefix.size(), &t)) << n;
    }
  }
}

TEST_F(UserDialogTest, ItemCountBeyondTheBytesFails) {
  std::vector<BYTE> bytes = FourButtons().Bytes();
  // The two bytes together, low one first, give 0x7FFF, or 32767 items, while the template holds
  // five. The parser must run out of bytes and fail instead of reading on.
  bytes[16] = 0xFF;  // cDlgItems of the extended header
  bytes[17] = 0x7F;
  platform::user::DialogTemplate t;
  EXPECT_FALSE(platform::user::ParseDialogTemplate(bytes.data(), bytes.size(), &t));
}

TEST_F(UserDialogTest, ResourceDialogsComeFromRtDialogAndABadOneFails) {
  // The entries hold pointers into these vectors, so the bytes must stay in place for as long as
  // the module is registered.
  static std::vector<BYTE> good = FourButtons().Bytes();
  // 40 bytes end inside the caption: it starts at byte 30 and takes 16 with its terminating zero,
  // so the header is never complete.
  static std::vector<BYTE> bad(good.begin(), good.begin() + 40);
  static const platform::ResourceEntry entries[] = {
      {kResourceTypeDialog, nullptr, 104, 0x0409, good.data(), static_cast<DWORD>(good.size())},
      {kResourceTypeDialog, nullptr, 105, 0x0409, bad.data(), static_cast<DWORD>(bad.size())},
  };
  // A made-up handle that serves as the key for the registered resources.
  HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<ULONG_PTR>(0x7770000));
  platform::RegisterModuleResources(module, entries, std::size(entries));
  HWND d = CreateDialogParamW(module, MAKEINTRESOURCEW(104), nullptr, Proc::Dialog, 0);
  EXPECT_NE(d, nullptr);
  EXPECT_NE(GetDlgItem(d, 1003), nullptr);
  // Failure looks different in the two calls: creating returns null, while the modal call returns
  // -1. A resource that is not there, such as 999, gives the same -1 as a damaged one.
  EXPECT_EQ(CreateDialogParamW(module, MAKEINTRESOURCEW(105), nullptr, Proc::Dialog, 0), nullptr);
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(105), nullptr, Proc::Dialog, 0), -1);
  EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(999), nullptr, Proc::Dialog, 0), -1);
  // Takes the entries out again so that later tests don't find them.
  platform::UnregisterModuleResources(module);
}

}  // namespace
