// The bitmap button: face selection and hover tracking under scripted pointer input, its one
// click command per completed click (and none from the platform's own button logic), Enter and
// the space bar, the faces it loads, and what it draws.
#include <algorithm>
#include <cstring>
#include <memory>

#include "gdi/dc.h"
#include "gdi/draw_calls.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

constexpr int kFaceWidth = 178;
constexpr int kFaceHeight = 66;
// Button 0 of the dialog below lies at (120, 150) on the screen.
constexpr POINT kButtonOrigin{120, 150};
// A point on the dialog below the buttons, relative to button 0.
constexpr POINT kOut{50, 100};

class BananaBtnTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dialog.Create(IDD_FDLG, nullptr));
    m_dialog.m_endOnClose = false;
    m_dialog.MoveWindow(100, 100, 726, 179);
    m_dialog.ShowWindow(SW_SHOW);
    m_dialog.LayOutButtons();
    m_dialog.m_buttons[0].SetWindowText(u"Sleep");
    Drain();
    log.clear();
  }
  void TearDown() override {
    m_dialog.DestroyWindow();
    UiTest::TearDown();
  }

  BananaBtn& Button() { return m_dialog.m_buttons[0]; }
  int Clicks() const {
    int n = 0;
    for (const auto& c : m_dialog.m_commands) {
      if (c == std::pair<int, int>{IDC_BTN_SLEEP, BN_CLICKED}) ++n;
    }
    return n;
  }

  COptionsDialog m_dialog{&log, nullptr};
};

// One step of pointer input at a point relative to button 0, and the face expected after it.
struct Step {
  enum Kind { kMove, kPress, kRelease, kResetHover } kind;
  int x = 0;
  int y = 0;
  ButtonFace face = kFaceNormal;
};

TEST_F(BananaBtnTest, ThePointerPicksTheFaceAndACompletedClickSendsOneCommand) {
  using K = Step::Kind;
  const struct {
    const char* name;
    std::vector<Step> steps;
    int clicks;
  } cases[] = {
      {"click inside, then stay, leave and come back",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kRelease, 50, 30, kFaceNormal},
        {K::kMove, 60, 30, kFaceNormal},
        {K::kMove, kOut.x, kOut.y, kFaceNormal},
        {K::kMove, 60, 30, kFaceHot}},
       1},
      {"release on the right and bottom edges counts as inside",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kMove, kFaceWidth, kFaceHeight, kFacePressed},
        {K::kRelease, kFaceWidth, kFaceHeight, kFaceNormal}},
       1},
      {"release one pixel further is outside",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kMove, kFaceWidth + 1, 30, kFacePressed},
        {K::kRelease, kFaceWidth + 1, 30, kFaceNormal}},
       0},
      {"pressed, dragged out and released outside",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kMove, kOut.x, kOut.y, kFacePressed},
        {K::kMove, kOut.x + 10, kOut.y, kFacePressed},
        {K::kRelease, kOut.x + 10, kOut.y, kFaceNormal}},
       0},
      {"dragged out and back in before the release",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kMove, kOut.x, kOut.y, kFacePressed},
        {K::kMove, 40, 20, kFacePressed},
        {K::kRelease, 40, 20, kFaceNormal}},
       1},
      {"hover reset by the owner, then pressed and dragged out",
       {{K::kMove, 50, 30, kFaceHot},
        {K::kResetHover, 0, 0, kFaceHot},
        {K::kPress, 50, 30, kFacePressed},
        {K::kMove, kOut.x, kOut.y, kFaceHot},
        {K::kMove, kOut.x + 10, kOut.y, kFacePressed},
        {K::kMove, kOut.x + 20, kOut.y, kFacePressed},
        {K::kRelease, kOut.x + 20, kOut.y, kFaceNormal}},
       0},
  };
  for (const auto& c : cases) {
    m_dialog.m_commands.clear();
    // Far enough in time from the last case that a press is no double-click.
    host.MoveTo(0, 0).Advance(2 * ::GetDoubleClickTime());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      const int x = kButtonOrigin.x + s.x;
      const int y = kButtonOrigin.y + s.y;
      switch (s.kind) {
        case K::kMove:
          host.MoveTo(x, y);
          break;
        case K::kPress:
          host.Press(x, y);
          break;
        case K::kRelease:
          host.Release(x, y);
          break;
        case K::kResetHover:
          host.Then([this] { Button().ResetHover(); });
          break;
      }
      host.Then(
          [this, &c, i, &s] { EXPECT_EQ(Button().m_face, s.face) << c.name << ", step " << i; });
    }
    RunScript();
    EXPECT_EQ(Clicks(), c.clicks) << c.name;
    EXPECT_EQ(m_dialog.m_commands.size(), static_cast<std::size_t>(c.clicks)) << c.name;
    EXPECT_EQ(::GetCapture(), nullptr) << c.name;
  }
}

TEST_F(BananaBtnTest, TheCommandCarriesTheControlIdAndTheButtonAndIsSentBeforeTheReleaseReturns) {
  host.MoveTo(kButtonOrigin.x + 5, kButtonOrigin.y + 5)
      .Press(kButtonOrigin.x + 5, kButtonOrigin.y + 5)
      .Release(kButtonOrigin.x + 5, kButtonOrigin.y + 5)
      .Then([&] {
        // Sent, not posted: the command is already handled when the release has been.
        EXPECT_EQ(Clicks(), 1);
      });
  RunScript();
  ASSERT_EQ(m_dialog.m_commands.size(), 1u);
  EXPECT_EQ(m_dialog.m_senders, std::vector<HWND>{Button().m_hWnd});
}

TEST_F(BananaBtnTest, LeavingFallsBackToHotOnlyForTheSelectedButton) {
  for (bool selected : {true, false}) {
    host.MoveTo(kButtonOrigin.x + 50, kButtonOrigin.y + 30)
        .Then([&] {
          EXPECT_EQ(Button().m_face, kFaceHot);
          EXPECT_TRUE(Button().m_hovering);
          Button().SetSelected(selected);
        })
        .MoveTo(kButtonOrigin.x + kOut.x, kButtonOrigin.y + kOut.y);
    RunScript();
    EXPECT_EQ(Button().m_face, selected ? kFaceHot : kFaceNormal) << selected;
    EXPECT_EQ(Button().m_lastFace, kFaceHot) << selected;
    EXPECT_FALSE(Button().m_hovering) << selected;
  }
}

TEST_F(BananaBtnTest, TheSecondPressOfADoubleClickIsNoClick) {
  host.MoveTo(kButtonOrigin.x + 50, kButtonOrigin.y + 30)
      .DoubleClick(kButtonOrigin.x + 50, kButtonOrigin.y + 30);
  RunScript();
  EXPECT_EQ(Clicks(), 1);
  EXPECT_EQ(Button().m_face, kFaceNormal);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(BananaBtnTest, EnterSendsTheCommandOnceAndGoesOnToTheDialog) {
  Button().SetFocus();
  host.Key(VK_RETURN);
  RunScript();
  ASSERT_FALSE(m_dialog.m_commands.empty());
  EXPECT_EQ(m_dialog.m_commands.front(), (std::pair<int, int>{IDC_BTN_SLEEP, BN_CLICKED}));
  EXPECT_EQ(Clicks(), 1);
  // The key was not consumed by the button: the dialog manager saw it as well.
  EXPECT_EQ(m_dialog.m_commands.size(), 2u);
}

TEST_F(BananaBtnTest, KeysReachingTheButtonAreDiscarded) {
  Button().SetFocus();
  host.Key(VK_SPACE);
  RunScript();
  for (WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
    ::SendMessageW(Button().m_hWnd, WM_KEYDOWN, key, 0);
    ::SendMessageW(Button().m_hWnd, WM_KEYUP, key, 0);
  }
  EXPECT_TRUE(m_dialog.m_commands.empty());
  EXPECT_EQ(Button().m_face, kFaceNormal);
  EXPECT_EQ(::SendMessageW(Button().m_hWnd, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(BananaBtnTest, TheOwnerMovesTheHighlight) {
  // The keyboard highlight as the owner moves it: hover reset, faces, selection.
  Button().m_hovering = TRUE;
  for (BananaBtn& b : m_dialog.m_buttons) b.ResetHover();
  for (int i = 0; i < COptionsDialog::kButtons; ++i) {
    m_dialog.m_buttons[i].SetFace(i == 2 ? kFaceHot : kFaceNormal);
    m_dialog.m_buttons[i].SetSelected(i == 2);
  }
  EXPECT_FALSE(Button().m_hovering);
  EXPECT_EQ(m_dialog.m_buttons[2].m_face, kFaceHot);
  EXPECT_EQ(m_dialog.m_buttons[2].m_lastFace, kFaceNormal);
  EXPECT_TRUE(m_dialog.m_buttons[2].m_selected);
  EXPECT_FALSE(m_dialog.m_buttons[1].m_selected);
  // SetFace repaints the whole control.
  RECT update{0, 0, 0, 0};
  EXPECT_TRUE(::GetUpdateRect(m_dialog.m_buttons[2].m_hWnd, &update, FALSE));
  EXPECT_EQ(update.right - update.left, kFaceWidth);
  EXPECT_EQ(update.bottom - update.top, kFaceHeight);
}

TEST_F(BananaBtnTest, LoadingFacesTakesTheirSizeAndMakesTheFontOnce) {
  BananaBtn& b = Button();
  EXPECT_EQ(b.m_width, kFaceWidth);
  EXPECT_EQ(b.m_height, kFaceHeight);
  LOGFONTW font{};
  ASSERT_NE(::GetObjectW(b.m_font, static_cast<int>(sizeof(font)), &font), 0);
  EXPECT_EQ(font.lfHeight, 18);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 0);
  EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Calibri");

  // Loading again replaces the faces and the font, and frees the old ones.
  const HGDIOBJ oldFont = b.m_font;
  const HGDIOBJ oldFace = b.m_bmpNormal.GetSafeHandle();
  const std::size_t before = platform::gdi::LiveObjectCount();
  b.m_fontHeight = 24;
  b.LoadFaces();
  EXPECT_EQ(platform::gdi::LiveObjectCount(), before);
  EXPECT_EQ(::GetObjectType(oldFont), 0u);
  EXPECT_EQ(::GetObjectType(oldFace), 0u);
  ASSERT_NE(::GetObjectW(b.m_font, static_cast<int>(sizeof(font)), &font), 0);
  EXPECT_EQ(font.lfHeight, 24);
}

// Draws the button as its parent's owner-draw request would, into a memory bitmap.
class DrawTarget {
 public:
  DrawTarget() {
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateCompatibleBitmap(m_dc, kFaceWidth, kFaceHeight);
    m_previous = ::SelectObject(m_dc, m_bitmap);
  }
  ~DrawTarget() {
    ::SelectObject(m_dc, m_previous);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  void Draw(BananaBtn& button) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(button.GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_FOCUS | ODS_SELECTED;  // not consulted
    dis.hwndItem = button.m_hWnd;
    dis.hDC = m_dc;
    dis.rcItem = RECT{0, 0, kFaceWidth, kFaceHeight};
    button.DrawItem(&dis);
  }
  HDC Dc() const { return m_dc; }
  HBITMAP Bitmap() const { return m_bitmap; }

 private:
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
};

bool SamePixels(HBITMAP a, HBITMAP b) {
  platform::gdi::SourceSurface sa;
  platform::gdi::SourceSurface sb;
  if (!platform::gdi::GetBitmapSurface(a, &sa) || !platform::gdi::GetBitmapSurface(b, &sb)) {
    return false;
  }
  if (sa.width != sb.width || sa.height != sb.height) return false;
  for (int y = 0; y < sa.height; ++y) {
    if (std::memcmp(sa.Row(y), sb.Row(y), static_cast<std::size_t>(sa.width) * 4) != 0) {
      return false;
    }
  }
  return true;
}

// The bounding box of the pixels where two bitmaps of one size differ; empty when none do.
RECT ChangedBox(HBITMAP a, HBITMAP b) {
  platform::gdi::SourceSurface sa;
  platform::gdi::SourceSurface sb;
  RECT box{0, 0, 0, 0};
  if (!platform::gdi::GetBitmapSurface(a, &sa) || !platform::gdi::GetBitmapSurface(b, &sb)) {
    return box;
  }
  for (int y = 0; y < std::min(sa.height, sb.height); ++y) {
    for (int x = 0; x < std::min(sa.width, sb.width); ++x) {
      if (std::memcmp(sa.Row(y) + x * 4, sb.Row(y) + x * 4, 4) == 0) continue;
      box = box.right == 0 ? RECT{x, y, x + 1, y + 1}
                           : RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                                  std::max<LONG>(box.right, x + 1), y + 1};
    }
  }
  return box;
}

TEST_F(BananaBtnTest, DrawingCopiesTheFaceOfTheCurrentState) {
  BananaBtn& b = Button();
  b.m_drawText = FALSE;
  const struct {
    ButtonFace face;
    HBITMAP bitmap;
  } cases[] = {
      {kFaceNormal, b.m_bmpNormal},
      {kFaceHot, b.m_bmpHot},
      {kFacePressed, b.m_bmpPressed},
  };
  for (const auto& c : cases) {
    b.m_face = c.face;
    DrawTarget target;
    target.Draw(b);
    EXPECT_TRUE(SamePixels(target.Bitmap(), c.bitmap)) << c.face;
  }
}

// The faces are the program's bitmaps by their own numbers: normal 131, hot 130, pressed 133.
TEST_F(BananaBtnTest, TheFacesAreBitmaps131Normal130HotAnd133Pressed) {
  BananaBtn& b = Button();
  b.m_drawText = FALSE;  // the face alone
  const struct {
    ButtonFace face;
    UINT resource;
  } cases[] = {{kFaceNormal, 131}, {kFaceHot, 130}, {kFacePressed, 133}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resource);
    const HBITMAP resource = ::LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(c.resource));
    ASSERT_NE(resource, nullptr);
    b.m_face = c.face;
    DrawTarget target;
    target.Draw(b);
    EXPECT_TRUE(SamePixels(target.Bitmap(), resource));
    ::DeleteObject(resource);
  }
}

TEST_F(BananaBtnTest, TheCaptionIsCentredOnTheFaceInTheButtonsFontAndColour) {
  using platform::gdi::DrawCall;
  const struct {
    const char* name;
    LANGID language;
    BOOL drawText;
    bool drawn;
    std::u16string passed;
  } cases[] = {
      {"english", 0x0409, TRUE, true, u"Sleep"},
      {"korean passes the terminator too", 0x0412, TRUE, true, std::u16string(u"Sleep\0", 6)},
      {"no caption", 0x0409, FALSE, false, u""},
  };
  BananaBtn& b = Button();
  b.m_margins = BananaBtn::Margins{10, 4, 30, 8};
  b.m_textColor = RGB(1, 2, 3);
  std::unique_ptr<DrawTarget> english;  // the first caption drawn, to compare the others with
  for (const auto& c : cases) {
    host.uiLanguage = c.language;
    b.m_drawText = c.drawText;
    std::vector<DrawCall> calls;
    platform::gdi::SetDrawCallRecorder([&](const DrawCall& call) { calls.push_back(call); });
    DrawTarget target;
    const HGDIOBJ fontBefore = ::GetCurrentObject(target.Dc(), OBJ_FONT);
    target.Draw(b);
    platform::gdi::SetDrawCallRecorder(nullptr);

    // The draw leaves the item's context as it found it, but for an opaque background.
    EXPECT_EQ(::GetCurrentObject(target.Dc(), OBJ_FONT), fontBefore) << c.name;
    EXPECT_EQ(::GetBkMode(target.Dc()), OPAQUE) << c.name;
    if (!c.drawn) {
      EXPECT_TRUE(calls.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << c.name;
    const DrawCall& call = calls[0];
    EXPECT_EQ(call.kind, DrawCall::Kind::kTextOut) << c.name;
    EXPECT_EQ(call.text, c.passed) << c.name;
    EXPECT_EQ(call.count, static_cast<int>(c.passed.size())) << c.name;
    EXPECT_EQ(call.font, b.m_font) << c.name;
    EXPECT_EQ(call.textColor, RGB(1, 2, 3)) << c.name;
    EXPECT_EQ(call.bkMode, TRANSPARENT) << c.name;

    // Centred inside the margins of the face, measured on the plain caption in the font.
    HDC measure = ::CreateCompatibleDC(nullptr);
    ::SelectObject(measure, b.m_font);
    RECT extent{0, 0, 0, 0};
    ::DrawTextW(measure, u"Sleep", 5, &extent, DT_CALCRECT);
    ::DeleteDC(measure);
    ASSERT_GT(extent.right, 0);
    EXPECT_EQ(call.x, 10 + (kFaceWidth - 30 - 10 - extent.right) / 2) << c.name;
    EXPECT_EQ(call.y, 4 + (kFaceHeight - 8 - 4 - extent.bottom) / 2) << c.name;

    // The caption's pixels lie in its text box on the face; the terminator passed under a
    // Korean interface draws nothing more.
    const RECT ink = ChangedBox(target.Bitmap(), b.m_bmpNormal);
    EXPECT_GT(ink.right, ink.left) << c.name;
    EXPECT_GE(ink.left, call.x - 1) << c.name;
    EXPECT_LE(ink.right, call.x + extent.right + 1) << c.name;
    EXPECT_GE(ink.top, call.y) << c.name;
    EXPECT_LE(ink.bottom, call.y + extent.bottom) << c.name;
    if (english == nullptr) {
      english = std::make_unique<DrawTarget>();
      english->Draw(b);
    }
    EXPECT_TRUE(SamePixels(target.Bitmap(), english->Bitmap())) << c.name;
  }
}

}  // namespace
}  // namespace ui_test
