// The colour-keyed foreground dialog: layering with its key colour at initialisation, the key
// brush for its own background only, OK and Cancel closing the owner before the dialog itself,
// and the brush handle going with the window.
#include "gdi/dc.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

// A plain owner window that logs the close request and keeps its window.
class COwnerWindow : public CWnd {
 public:
  explicit COwnerWindow(Log* log) : m_log(log) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      m_log->push_back("owner WM_CLOSE");
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  Log* m_log;
};

using StandardDialogTest = UiTest;

TEST_F(StandardDialogTest, InitialisationMakesTheKeyColourTransparent) {
  for (COLORREF key : {CStandardDialog::kDefaultKeyColor, RGB(1, 2, 3)}) {
    COptionsDialog dialog(&log, nullptr);
    EXPECT_EQ(dialog.m_keyColor, RGB(128, 128, 128));
    dialog.m_keyColor = key;
    ASSERT_TRUE(dialog.Create(IDD_FDLG, nullptr));
    EXPECT_NE(dialog.GetExStyle() & WS_EX_LAYERED, 0u);
    COLORREF layeredKey = 0;
    BYTE alpha = 1;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(dialog.m_hWnd, &layeredKey, &alpha, &flags));
    EXPECT_EQ(layeredKey, key);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(flags, LWA_COLORKEY);
    COLORREF brushColor = 0;
    ASSERT_TRUE(platform::gdi::GetBrushColor(static_cast<HBRUSH>(dialog.m_keyBrush.GetSafeHandle()),
                                             &brushColor));
    EXPECT_EQ(brushColor, key);
    dialog.DestroyWindow();
  }
}

TEST_F(StandardDialogTest, OnlyTheDialogsOwnBackgroundGetsTheKeyBrush) {
  COptionsDialog dialog(&log, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_FDLG, nullptr));
  const auto keyBrush = reinterpret_cast<LRESULT>(dialog.m_keyBrush.GetSafeHandle());
  ASSERT_NE(keyBrush, 0);
  HDC dc = ::GetDC(dialog.m_hWnd);
  const struct {
    UINT message;
    HWND control;
    bool key;
  } cases[] = {
      {WM_CTLCOLORDLG, dialog.m_hWnd, true},
      {WM_CTLCOLORSTATIC, dialog.m_question.m_hWnd, false},
      {WM_CTLCOLORBTN, dialog.m_buttons[0].m_hWnd, false},
  };
  for (const auto& c : cases) {
    const LRESULT brush = ::SendMessageW(dialog.m_hWnd, c.message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(c.control));
    EXPECT_EQ(brush == keyBrush, c.key) << std::hex << c.message;
  }
  ::ReleaseDC(dialog.m_hWnd, dc);
  dialog.DestroyWindow();
}

TEST_F(StandardDialogTest, OkAndCancelCloseTheOwnerFirst) {
  const Log start{"options OnInitDialog", "options exchange load"};
  const struct {
    const char* name;
    WORD command;
    bool owned;
    INT_PTR result;
    Log expected;
  } cases[] = {
      {"ok, owned",
       IDOK,
       true,
       IDOK,
       {"options OnOK", "owner WM_CLOSE", "options exchange save", "options WM_DESTROY"}},
      {"cancel, owned",
       IDCANCEL,
       true,
       IDCANCEL,
       {"options OnCancel", "owner WM_CLOSE", "options WM_DESTROY"}},
      {"ok, alone",
       IDOK,
       false,
       IDOK,
       {"options OnOK", "options exchange save", "options WM_DESTROY"}},
      {"cancel, alone", IDCANCEL, false, IDCANCEL, {"options OnCancel", "options WM_DESTROY"}},
  };
  for (const auto& c : cases) {
    log.clear();
    COwnerWindow owner(&log);
    ASSERT_TRUE(owner.CreateEx(0, WC_STATICW, u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                               nullptr, nullptr));
    {
      COptionsDialog dialog(&log, c.owned ? &owner : nullptr);
      host.Then([&] {
        log.push_back("--");
        ::PostMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(c.command, BN_CLICKED), 0);
      });
      EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
    }
    Log expected = start;
    expected.push_back("--");
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("options deleted");
    EXPECT_EQ(log, expected) << c.name;
    owner.DestroyWindow();
  }
}

TEST_F(StandardDialogTest, TheKeyBrushGoesWithTheWindow) {
  COptionsDialog dialog(&log, nullptr);
  ASSERT_TRUE(dialog.Create(IDD_FDLG, nullptr));
  HGDIOBJ brush = dialog.m_keyBrush.GetSafeHandle();
  ASSERT_EQ(::GetObjectType(brush), OBJ_BRUSH);
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_keyBrush.GetSafeHandle(), nullptr);
  EXPECT_EQ(::GetObjectType(brush), 0u);
}

}  // namespace
}  // namespace ui_test
