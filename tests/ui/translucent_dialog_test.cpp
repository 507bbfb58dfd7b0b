// The translucent backdrop: its life in a modal run (creation order, placement, the foreground
// dialog carried and released), centring in the work area, following moves and sizes, dragging,
// the picture on the screen through UpdateLayeredWindow, and a missing or damaged picture.
#include <cstring>

#include "platform/display.h"
#include "ui/IRenderListener.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

constexpr int kPictureWidth = 726;
constexpr int kPictureHeight = 179;
constexpr RECT kCentred{594, 416, 594 + kPictureWidth, 416 + kPictureHeight};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

using TranslucentDialogTest = UiTest;

TEST_F(TranslucentDialogTest, AModalRunCarriesTheForegroundAndReleasesItAtTheEnd) {
  CTestBackdrop backdrop(&log);
  ASSERT_NE(backdrop.m_image, nullptr);
  EXPECT_EQ(backdrop.m_image->GetLastStatus(), Gdiplus::Ok);

  host.Then([&] {
    HWND back = backdrop.m_hWnd;
    ASSERT_NE(backdrop.Options(), nullptr);
    HWND fore = backdrop.Options()->m_hWnd;
    // Placed a little up and left of the work area's centre, the picture's size, with the
    // foreground on exactly the same rectangle, owned by the backdrop and shown.
    EXPECT_EQ(Describe(WindowRectOf(back)), Describe(kCentred));
    EXPECT_EQ(Describe(WindowRectOf(fore)), Describe(kCentred));
    EXPECT_EQ(::GetWindow(fore, GW_OWNER), back);
    EXPECT_TRUE(::IsWindowVisible(fore));
    // The caption is gone; the window is a layered popup.
    const DWORD style = backdrop.GetStyle();
    EXPECT_EQ(style & WS_CAPTION, 0u);
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_NE(backdrop.GetExStyle() & WS_EX_LAYERED, 0u);

    // The blend, as one little-endian value.
    std::uint32_t blend = 0;
    static_assert(sizeof(backdrop.m_blend) == sizeof(blend));
    std::memcpy(&blend, &backdrop.m_blend, sizeof(blend));
    EXPECT_EQ(blend, 0x01FF0000u);
    // On the screen: the picture's transparent rim shows the desktop, and down the middle
    // column every row is the picture composed over the desktop where the foreground's
    // key-coloured background lets it through (outside its controls).
    platform::Frame screen;
    ASSERT_TRUE(platform::CaptureScreen(&screen));
    auto picture = LoadPicture();
    for (const POINT rim :
         {POINT{0, 0}, POINT{kPictureWidth - 1, 90}, POINT{363, kPictureHeight - 1}}) {
      EXPECT_EQ(screen.ColorAt(kCentred.left + rim.x, kCentred.top + rim.y), kDesktop)
          << rim.x << "," << rim.y;
    }
    auto onControl = [&](POINT at) {
      for (HWND child = ::GetWindow(fore, GW_CHILD); child != nullptr;
           child = ::GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = WindowRectOf(child);
        if (::IsWindowVisible(child) && ::PtInRect(&r, at)) return true;
      }
      return false;
    };
    for (int y = 0; y < kPictureHeight; ++y) {
      if (onControl(POINT{kCentred.left + 363, kCentred.top + y})) continue;
      Gdiplus::Color c;
      ASSERT_EQ(picture->GetPixel(363, y, &c), Gdiplus::Ok);
      EXPECT_EQ(screen.ColorAt(kCentred.left + 363, kCentred.top + y), OverDesktop(c, kDesktop))
          << "row " << y;
    }

    log.push_back("-- OK on the foreground");
    ::PostMessageW(fore, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(backdrop.DoModal(), IDCANCEL);

  EXPECT_EQ(log, (Log{"backdrop WM_CREATE", "MakeForegroundDialog", "options OnInitDialog",
                      "options exchange load", "backdrop WM_INITDIALOG",
                      "PrepareContent, not layered yet", "-- OK on the foreground", "options OnOK",
                      "backdrop WM_CLOSE", "options exchange save", "options WM_DESTROY",
                      "backdrop WM_DESTROY", "options deleted"}));
  EXPECT_EQ(backdrop.m_hWnd, nullptr);
  EXPECT_EQ(backdrop.m_foreground, nullptr);
  EXPECT_EQ(backdrop.m_image, nullptr);
}

TEST_F(TranslucentDialogTest, CentresTheFramedRectangleInTheWorkArea) {
  // The rectangle centred is the picture widened by the template's caption and frame
  // (732 x 208 at 96 dpi); the divisions truncate toward zero.
  const struct {
    RECT workArea;
    POINT expected;
  } cases[] = {
      {{0, 0, 1920, 1040}, {594, 416}},
      {{100, 50, 1380, 770}, {374, 306}},
      {{0, 0, 700, 200}, {-16, -4}},
      {{0, 0, 701, 201}, {-15, -3}},
  };
  for (const auto& c : cases) {
    host.display.info.workArea = c.workArea;
    CTestBackdrop backdrop(&log);
    ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
    const RECT expected{c.expected.x, c.expected.y, c.expected.x + kPictureWidth,
                        c.expected.y + kPictureHeight};
    EXPECT_EQ(Describe(WindowRectOf(backdrop.m_hWnd)), Describe(expected)) << Describe(c.workArea);
    EXPECT_EQ(Describe(WindowRectOf(backdrop.Options()->m_hWnd)), Describe(expected));
    backdrop.DestroyWindow();
  }
}

TEST_F(TranslucentDialogTest, TheForegroundFollowsEveryMoveAndSize) {
  CTestBackdrop backdrop(&log);
  ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
  HWND fore = backdrop.Options()->m_hWnd;
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"move", [&] { backdrop.MoveWindow(100, 50, kPictureWidth, kPictureHeight); }},
      {"size", [&] { backdrop.SetWindowPos(nullptr, 0, 0, 400, 90, SWP_NOMOVE | SWP_NOZORDER); }},
      {"both", [&] { ::SetWindowPos(backdrop.m_hWnd, nullptr, -30, 700, 500, 60, SWP_NOZORDER); }},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(Describe(WindowRectOf(fore)), Describe(WindowRectOf(backdrop.m_hWnd))) << c.name;
  }
  backdrop.DestroyWindow();
}

// The window system decides from the windows' own pixels: the foreground's key-coloured
// background and the picture's transparent rim let the pointer through.
TEST_F(TranslucentDialogTest, APressOutsideTheControlsDragsBothWindowsAndOneOnAControlDoesNot) {
  const struct {
    const char* name;
    POINT press;
    POINT offset;  // how far the windows move
    std::vector<std::pair<int, int>> commands;
  } cases[] = {
      {"panel", {kCentred.left + 10, kCentred.top + 10}, {30, 20}, {}},
      {"button", {kCentred.left + 60, kCentred.top + 80}, {0, 0}, {{IDC_BTN_SLEEP, BN_CLICKED}}},
      {"rim", {kCentred.left, kCentred.top + 60}, {0, 0}, {}},
  };
  for (const auto& c : cases) {
    CTestBackdrop backdrop(&log);
    ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
    COptionsDialog* options = backdrop.Options();
    options->LayOutButtons();
    backdrop.ShowWindow(SW_SHOW);
    Drain();

    host.MoveTo(c.press.x, c.press.y)
        .Press(c.press.x, c.press.y)
        .MoveTo(c.press.x + 10, c.press.y + 5)
        .MoveTo(c.press.x + 30, c.press.y + 20)
        .Release(c.press.x + 30, c.press.y + 20);
    RunScript();
    const RECT moved{kCentred.left + c.offset.x, kCentred.top + c.offset.y,
                     kCentred.right + c.offset.x, kCentred.bottom + c.offset.y};
    EXPECT_EQ(Describe(WindowRectOf(backdrop.m_hWnd)), Describe(moved)) << c.name;
    EXPECT_EQ(Describe(WindowRectOf(options->m_hWnd)), Describe(moved)) << c.name;
    EXPECT_EQ(options->m_commands, c.commands) << c.name;
    backdrop.DestroyWindow();
  }
}

TEST_F(TranslucentDialogTest, RepaintRequestsPresentThePictureAgainAndErasingPaintsNothing) {
  CTestBackdrop backdrop(&log);
  ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
  backdrop.ShowWindow(SW_SHOW);
  Drain();
  auto picture = LoadPicture();
  Gdiplus::Color panel;
  ASSERT_EQ(picture->GetPixel(363, 150, &panel), Gdiplus::Ok);
  const POINT probe{kCentred.left + 363, kCentred.top + 150};

  // Each request presents the whole picture again where the window is, at the picture's size:
  // shrunk to 10 x 10 first, the window shows the full picture after the repaint.
  IRenderListener* listener = &backdrop;
  const std::function<void()> repaints[] = {[&] { listener->RequestRepaint(nullptr); },
                                            [&] { backdrop.RepaintLayered(); }};
  for (const auto& repaint : repaints) {
    backdrop.SetWindowPos(nullptr, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER);
    Drain();
    platform::Frame screen;
    ASSERT_TRUE(platform::CaptureScreen(&screen));
    EXPECT_EQ(screen.ColorAt(probe.x, probe.y), kDesktop);
    repaint();
    Drain();
    ASSERT_TRUE(platform::CaptureScreen(&screen));
    EXPECT_EQ(screen.ColorAt(probe.x, probe.y), OverDesktop(panel, kDesktop));
    EXPECT_EQ(Describe(WindowRectOf(backdrop.m_hWnd)), Describe(kCentred));
  }

  HDC dc = ::GetDC(backdrop.m_hWnd);
  EXPECT_NE(::SendMessageW(backdrop.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  ::ReleaseDC(backdrop.m_hWnd, dc);
  backdrop.DestroyWindow();
}

TEST_F(TranslucentDialogTest, WithoutAForegroundTheBackdropRunsAlone) {
  CTestBackdrop backdrop(&log);
  backdrop.m_makeForeground = false;
  ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
  EXPECT_EQ(backdrop.m_foreground, nullptr);
  EXPECT_EQ(Describe(WindowRectOf(backdrop.m_hWnd)), Describe(kCentred));
  backdrop.MoveWindow(10, 10, 100, 100);
  backdrop.DestroyWindow();
  EXPECT_EQ(log, (Log{"backdrop WM_CREATE", "MakeForegroundDialog", "backdrop WM_INITDIALOG",
                      "PrepareContent, not layered yet", "backdrop WM_DESTROY"}));
}

TEST_F(TranslucentDialogTest, AMissingPictureMakesBothWindowsEmpty) {
  CTestBackdrop backdrop(&log);
  delete backdrop.m_image;
  backdrop.m_image = nullptr;
  ASSERT_TRUE(backdrop.Create(CTranslucentDialog::kTemplateId, nullptr));
  const RECT back = WindowRectOf(backdrop.m_hWnd);
  EXPECT_EQ(back.right - back.left, 0);
  EXPECT_EQ(back.bottom - back.top, 0);
  EXPECT_TRUE(SameRect(WindowRectOf(backdrop.Options()->m_hWnd), back));
  backdrop.DestroyWindow();
}

TEST_F(TranslucentDialogTest, PictureLoadingCopesWithMissingAndDamagedResources) {
  static const BYTE kNotAPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G'};
  static const platform::ResourceEntry kDamaged{
      0, u"PNG", 4301, 0x0409, kNotAPng, static_cast<DWORD>(sizeof(kNotAPng))};
  platform::RegisterModuleResources(platform::ProgramModuleHandle(), &kDamaged, 1);

  EXPECT_EQ(CTranslucentDialog::LoadPngResource(4399), nullptr);

  Gdiplus::Image* damaged = CTranslucentDialog::LoadPngResource(4301);
  ASSERT_NE(damaged, nullptr);
  EXPECT_NE(damaged->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(damaged->GetWidth(), 0u);
  delete damaged;

  Gdiplus::Image* picture = CTranslucentDialog::LoadPngResource(IDB_BACKDROP_PNG);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), static_cast<UINT>(kPictureWidth));
  EXPECT_EQ(picture->GetHeight(), static_cast<UINT>(kPictureHeight));
  delete picture;
}

// The window's destruction normally releases the picture; an object whose window was never
// made releases it itself (the sanitizer build checks that nothing leaks).
TEST_F(TranslucentDialogTest, AnObjectWhoseWindowWasNeverMadeReleasesItsPicture) {
  auto* backdrop = new CTestBackdrop(&log);
  ASSERT_NE(backdrop->m_image, nullptr);
  delete backdrop;
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ui_test
