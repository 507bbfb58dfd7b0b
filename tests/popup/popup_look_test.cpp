// The popup as a person sees it, checked on the composed headless screen by probing pixels: the
// panel over the desktop by the blend rule and seen through the option dialog's key colour, the
// faces of the buttons (normal, hot under the pointer, navy while pressed), white captions
// centred on their faces and a question that stays inside its label (also in shaped scripts),
// the Sleep caption following Snapwake, and the hot face moving when the power source changes.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

constexpr COLORREF kDesktop = RGB(30, 90, 150);
constexpr COLORREF kNormalTopLine = RGB(72, 72, 72);
constexpr COLORREF kHotFrame = RGB(0, 210, 229);
constexpr COLORREF kPressedTopLine = RGB(9, 36, 57);
constexpr int kFaceWidth = 178;
constexpr int kFaceHeight = 66;
// The question label's rectangle in the popup.
constexpr RECT kQuestion{7, 51, 7 + 719, 51 + 30};

// Text is white; nothing else in the popup is that bright (its lightest rim is 112 grey and the
// key grey never shows), so a pixel with every channel at 128 or more belongs to a caption.
bool IsText(COLORREF c) {
  return std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) >= 128;
}

// The bright pixels' bounding box in a screen rectangle; empty when there are none.
RECT TextBox(const platform::Frame& screen, const RECT& area) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (!IsText(screen.ColorAt(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.left < box.right ? box : RECT{0, 0, 0, 0};
}

RECT OnScreen(RECT r) {
  ::OffsetRect(&r, kPopupX, kPopupY);
  return r;
}

RECT FaceOf(MenuChoice choice) {
  const int left = 7 + kFaceWidth * (choice - 1);
  return OnScreen(RECT{left, 102, left + kFaceWidth, 102 + kFaceHeight});
}

platform::Frame Capture() {
  platform::Frame screen;
  EXPECT_TRUE(platform::CaptureScreen(&screen));
  return screen;
}

// The backdrop picture's premultiplied pixels, decoded from the program's PNG resource.
std::vector<BYTE> BackdropPixels() {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(136), u"PNG");
  const DWORD size = ::SizeofResource(module, resource);
  HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, size);
  std::memcpy(::GlobalLock(block), ::LockResource(::LoadResource(module, resource)), size);
  ::GlobalUnlock(block);
  IStream* stream = nullptr;
  ::CreateStreamOnHGlobal(block, TRUE, &stream);
  std::vector<BYTE> pixels;
  {
    Gdiplus::Bitmap picture(stream);
    Gdiplus::Rect all(0, 0, kPopupWidth, kPopupHeight);
    Gdiplus::BitmapData data{};
    if (picture.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppPARGB, &data) ==
        Gdiplus::Ok) {
      for (int y = 0; y < kPopupHeight; ++y) {
        const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
        pixels.insert(pixels.end(), row, row + kPopupWidth * 4);
      }
      picture.UnlockBits(&data);
    }
  }
  stream->Release();
  return pixels;
}

using Look = PopupTest;

TEST_F(Look, ThePanelIsThePictureOverTheDesktopAlsoWhereTheDialogsKeyColourLies) {
  host.display.SetDesktop(kDesktop);
  const std::vector<BYTE> picture = BackdropPixels();
  ASSERT_EQ(picture.size(), static_cast<std::size_t>(kPopupWidth) * kPopupHeight * 4);
  host.Then([&] {
    const platform::Frame screen = Capture();
    // Rows above the question and between it and the buttons, where only the option dialog's
    // key-coloured background lies over the panel; the rim columns and the shadow too.
    const int rows[] = {0, 1, 2, 20, 50, 85, 101, 170, 178};
    const int columns[] = {0, 3, 6, 100, 363, 719, 722, 725};
    for (int y : rows) {
      for (int x : columns) {
        const BYTE* src = picture.data() + (static_cast<std::size_t>(y) * kPopupWidth + x) * 4;
        const unsigned keep = 255 - src[3];
        const COLORREF expected = RGB(src[2] + (GetRValue(kDesktop) * keep + 127) / 255,
                                      src[1] + (GetGValue(kDesktop) * keep + 127) / 255,
                                      src[0] + (GetBValue(kDesktop) * keep + 127) / 255);
        const COLORREF seen = screen.ColorAt(kPopupX + x, kPopupY + y);
        for (int shift : {0, 8, 16}) {
          EXPECT_NEAR((seen >> shift) & 0xFF, (expected >> shift) & 0xFF, 1)
              << "at (" << x << ", " << y << ")";
        }
      }
    }
  });
  host.Key(VK_ESCAPE);
  RunPopup();
}

TEST_F(Look, ButtonsShowTheirFacesNormalHotUnderThePointerAndNavyWhilePressed) {
  // The power key's action is Sleep: its button starts hot.
  const auto topLeft = [](const platform::Frame& s, MenuChoice k) {
    const RECT f = FaceOf(k);
    return s.ColorAt(f.left, f.top);
  };
  const auto frame = [](const platform::Frame& s, MenuChoice k) {
    const RECT f = FaceOf(k);
    return s.ColorAt(f.right - 2, f.bottom - 2);
  };
  const POINT hibernate = ButtonCentre(kChoiceHibernate);
  const POINT shutDown = ButtonCentre(kChoiceShutDown);
  host.Then([&] {
    const platform::Frame s = Capture();
    EXPECT_EQ(frame(s, kChoiceSleep), kHotFrame);
    for (MenuChoice k : {kChoiceHibernate, kChoiceShutDown, kChoiceDoNothing}) {
      EXPECT_EQ(topLeft(s, k), kNormalTopLine) << k;
      EXPECT_NE(frame(s, k), kHotFrame) << k;
    }
  });
  host.MoveTo(hibernate.x, hibernate.y).Then([&] {
    EXPECT_EQ(frame(Capture(), kChoiceHibernate), kHotFrame);
  });
  host.MoveTo(shutDown.x, shutDown.y).Press(shutDown.x, shutDown.y).Then([&] {
    const platform::Frame s = Capture();
    EXPECT_EQ(topLeft(s, kChoiceShutDown), kPressedTopLine);
    EXPECT_NE(topLeft(s, kChoiceHibernate), kPressedTopLine);
  });
  // Dragged off and released outside: no command, and the face is no longer pressed.
  host.MoveTo(shutDown.x, shutDown.y - 200).Release(shutDown.x, shutDown.y - 200).Then([&] {
    EXPECT_NE(topLeft(Capture(), kChoiceShutDown), kPressedTopLine);
  });
  host.Key(VK_ESCAPE);
  RunPopup();
  EXPECT_TRUE(PowerActions().empty());
}

TEST_F(Look, UnpluggingTheMainsMovesTheHotFaceToTheBatteryAction) {
  // Sleep on mains, Hibernate on battery. The system tells of the change; the test sends
  // nothing itself.
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionHibernate};
  const auto frame = [](const platform::Frame& s, MenuChoice k) {
    const RECT f = FaceOf(k);
    return s.ColorAt(f.right - 2, f.bottom - 2);
  };
  host.Then([&] {
        const platform::Frame s = Capture();
        EXPECT_EQ(frame(s, kChoiceSleep), kHotFrame);
        EXPECT_NE(frame(s, kChoiceHibernate), kHotFrame);
        host.powerStatus->ACLineStatus = AC_LINE_OFFLINE;
      })
      .Then([&] {
        const platform::Frame s = Capture();
        EXPECT_NE(frame(s, kChoiceSleep), kHotFrame);
        EXPECT_EQ(frame(s, kChoiceHibernate), kHotFrame);
      })
      .Key(VK_RETURN);
  RunPopup();
  EXPECT_EQ(PowerActions(), std::vector<std::string>{"SetSuspendState(1, 0, 0)"});
}

TEST_F(Look, CaptionsAreWhiteCentredOnTheirFacesAndNothingIsDrawnOutsideTheTexts) {
  host.Then([&] {
    const platform::Frame s = Capture();
    CFDlg& dialog = Dialog();
    BananaBtn* const buttons[] = {&dialog.m_btnSleep, &dialog.m_btnHibernate, &dialog.m_btnShutDown,
                                  &dialog.m_btnDoNothing};
    std::vector<RECT> texts;
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
      SCOPED_TRACE(k);
      const RECT face = FaceOf(k);
      const RECT ink = TextBox(s, face);
      ASSERT_FALSE(::IsRectEmpty(&ink));
      // Where a text of the caption's measured extent lies when centred on the face.
      BananaBtn& b = *buttons[k - 1];
      const std::u16string caption = TextOf(b);
      HDC dc = ::CreateCompatibleDC(nullptr);
      HGDIOBJ old = ::SelectObject(dc, b.m_font);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      const LONG left = face.left + (kFaceWidth - extent.cx) / 2;
      const LONG top = face.top + (kFaceHeight - extent.cy) / 2;
      EXPECT_GE(ink.left, left - 1);
      EXPECT_LE(ink.right, left + extent.cx + 1);
      EXPECT_GE(ink.top, top);
      EXPECT_LE(ink.bottom, top + extent.cy);
      // The glyphs' own box is centred too, give or take their side bearings.
      EXPECT_NEAR((ink.left + ink.right) / 2.0, (face.left + face.right) / 2.0, 2.0);
      texts.push_back(face);
    }
    const RECT question = OnScreen(kQuestion);
    const RECT questionInk = TextBox(s, question);
    EXPECT_FALSE(::IsRectEmpty(&questionInk));
    texts.push_back(question);
    // No bright pixel anywhere else on the popup.
    const RECT popup = OnScreen(RECT{0, 0, kPopupWidth, kPopupHeight});
    int stray = 0;
    for (LONG y = popup.top; y < popup.bottom; ++y) {
      for (LONG x = popup.left; x < popup.right; ++x) {
        const POINT p{x, y};
        const bool inText = std::any_of(texts.begin(), texts.end(),
                                        [&](const RECT& r) { return ::PtInRect(&r, p) != FALSE; });
        if (!inText && IsText(s.ColorAt(x, y))) ++stray;
      }
    }
    EXPECT_EQ(stray, 0);
  });
  host.Key(VK_ESCAPE);
  RunPopup();
}

TEST_F(Look, TheSleepCaptionGrowsWhenSnapwakeTurnsOnAndShrinksWhenItTurnsOff) {
  const RECT sleep = FaceOf(kChoiceSleep);
  LONG widths[3] = {};
  const auto measure = [&](int i) {
    return [&, i] {
      const RECT ink = TextBox(Capture(), sleep);
      widths[i] = ink.right - ink.left;
    };
  };
  host.Then(measure(0)).Then([&] { snapwakeOn = true; });
  // The Snapwake poll runs every 700 ms; the label timer ticks in between.
  for (int i = 0; i < 5; ++i) host.AdvanceToNextTimer();
  host.Then(measure(1)).Then([&] { snapwakeOn = false; });
  for (int i = 0; i < 5; ++i) host.AdvanceToNextTimer();
  host.Then(measure(2)).Key(VK_ESCAPE);
  RunPopup();
  EXPECT_GT(widths[0], 0);
  EXPECT_GT(widths[1], widths[0] + 20);
  EXPECT_EQ(widths[2], widths[0]);
}

TEST_F(Look, ALongQuestionWrapsAtAWordAndStaysInsideItsLabel) {
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\n"
      "\"InstallPath\"=\"C:\\\\Kavo\\\\\"\n");
  host.WriteFile("c/Kavo/lan.inf",
                 "[LanID]\n0x0409=English\n[English]\nmsg=Would you like the computer to go to "
                 "sleep now, to hibernate, to shut down completely, or to do nothing at all this "
                 "time?\n");
  host.Then([&] {
    const platform::Frame s = Capture();
    const RECT label = OnScreen(kQuestion);
    const RECT ink = TextBox(s, label);
    // Two lines: the first ends at a word, so its glyphs stop short of the label's width, and
    // the second starts below it and is cut at the label's bottom edge.
    EXPECT_GT(ink.left, label.left);
    EXPECT_LT(ink.right, label.right);
    EXPECT_GT(ink.bottom, label.top + 23);
    // Nothing below the label, between it and the buttons.
    const RECT below = OnScreen(RECT{0, kQuestion.bottom, kPopupWidth, 102});
    const RECT belowInk = TextBox(s, below);
    EXPECT_TRUE(::IsRectEmpty(&belowInk));
  });
  host.Key(VK_ESCAPE);
  RunPopup();
}

// Scripts that are shaped: Arabic (joined, right to left) and Hindi (conjuncts, vowel signs
// above and before their consonants), with the sample language file's texts.
struct ScriptCase {
  const char* name;
  LANGID language;
  std::u16string_view section;
};

std::string Utf16LeWithBom(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

class LookInScript : public PopupTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(LookInScript, CaptionsStayCentredOnTheirFacesAndTheQuestionInsideItsLabel) {
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\n"
      "\"InstallPath\"=\"C:\\\\Kavo\\\\\"\n");
  host.WriteFile("c/Kavo/lan.inf", Utf16LeWithBom(GetParam().section));
  host.uiLanguage = GetParam().language;
  host.Then([&] {
    const platform::Frame s = Capture();
    for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
      SCOPED_TRACE(k);
      const RECT face = FaceOf(k);
      const RECT ink = TextBox(s, face);
      ASSERT_FALSE(::IsRectEmpty(&ink));
      // Not cut by the button's edges: the ink ends short of each.
      EXPECT_GT(ink.left, face.left + 1);
      EXPECT_LT(ink.right, face.right - 1);
      EXPECT_GT(ink.top, face.top + 1);
      EXPECT_LT(ink.bottom, face.bottom - 1);
      EXPECT_NEAR((ink.left + ink.right) / 2.0, (face.left + face.right) / 2.0, 2.0);
    }
    const RECT label = OnScreen(kQuestion);
    const RECT ink = TextBox(s, label);
    ASSERT_FALSE(::IsRectEmpty(&ink));
    // One line, clear of the sides, and not cut at the bottom; the tallest marks may reach the
    // cell's top row, which is the label's.
    EXPECT_GT(ink.left, label.left);
    EXPECT_LT(ink.right, label.right);
    EXPECT_GE(ink.top, label.top);
    EXPECT_LT(ink.bottom, label.bottom);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, (label.left + label.right) / 2.0, 2.0);
  });
  host.Key(VK_ESCAPE);
  RunPopup();
}

INSTANTIATE_TEST_SUITE_P(
    ShapedScripts, LookInScript,
    ::testing::Values(
        ScriptCase{"Arabic", 0x0401,
                   u"[LanID]\r\n0x0401=Arabic\r\n[Arabic]\r\nmsg=ماذا تريد أن يفعل النظام الآن؟\r\n"
                   u"Sleep=سكون\r\nHibernate=إسبات\r\nShut_down=إيقاف التشغيل\r\n"
                   u"Do_nothing=عدم فعل شيء\r\n"},
        ScriptCase{"Hindi", 0x0439,
                   u"[LanID]\r\n0x0439=Hindi\r\n[Hindi]\r\n"
                   u"msg=आप अभी अपने सिस्टम से क्या करवाना चाहते हैं?\r\nSleep=स्लीप\r\n"
                   u"Hibernate=हाइबरनेट\r\nShut_down=शट डाउन\r\nDo_nothing=कुछ न करें\r\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace popup_test
