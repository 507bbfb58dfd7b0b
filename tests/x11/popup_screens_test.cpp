// The popup on the screens people have: at 120, 144 and 192 dpi (Xvfb's -dpi and Xft.dpi in the
// root's resources, as a desktop at 125, 150 and 200 % sets them) the whole popup is larger by
// dpi / 96: its size, the captions inside their faces and centred, the question whole inside
// its label, the panel centred in the work area. On two monitors side by side (Xephyr with
// Xinerama, nested in the test's Xvfb) it lies wholly on the primary one, centred in its work
// area. When the monitors change while it is shown (RandR), it stays where it is.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "harness/process/child_environment.h"
#include "harness/x/xephyr_server.h"
#include "popup_x_fixture.h"

// Xlib's extensions after the test headers: Xlib's macros (None) would reach gtest's.
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

namespace x11_test {
namespace {

// A length of the popup's 96-dpi layout at `dpi`, rounded as the popup rounds it (MulDiv).
int At(int dpi, int length96) {
  return static_cast<int>(std::lround(static_cast<double>(length96) * dpi / 96));
}

// The window system's frame metrics at `dpi`: value * dpi / 96 rounded.
int Metric(int dpi, int value96) {
  return (value96 * dpi + 48) / 96;
}

// A copy of Quillon on one server with its own machine, simulator and runtime folder, and the
// server's side of it.
class QuillonOn {
 public:
  explicit QuillonOn(const harness::XConnection& x) : m_x(x) {}

  bool Ready() const { return m_sim.Started().exitCode == 0; }

  std::unique_ptr<harness::ChildProcess> Start(const std::string& display) const {
    harness::XInput(m_x).MoveTo(0, 0);
    m_runtime.Write(".keep", "");
    return std::make_unique<harness::ChildProcess>(
        std::vector<std::string>{QUILLON_PATH},
        harness::EnvironmentWith({{"PLATFORM_ROOT", m_machine.Path().string()},
                                  {"PLATFORM_DEVICE_DIR", m_sim.DeviceDir().string()},
                                  {"XDG_RUNTIME_DIR", m_runtime.Path().string()},
                                  {"PLATFORM_REAL_POWER_ACTIONS", ""},
                                  {"PLATFORM_DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""},
                                  {"DISPLAY", display}}),
        harness::ChildStreams{.out = harness::Stream::kPipe, .err = harness::Stream::kPipe});
  }

  // Waits until the copy shows its two windows, the dialog above with the focus.
  bool WaitForPopup(const harness::ChildProcess& copy, Popup* popup) const {
    return m_x.WaitUntil(
        [&] {
          const std::vector<harness::TopLevel> windows = harness::TopLevelsOf(m_x, copy.Pid());
          if (windows.size() != 2) return false;
          ::Window focus = 0;
          int revert = 0;
          XGetInputFocus(m_x.Get(), &focus, &revert);
          if (focus != windows[1].id) return false;
          *popup = Popup{windows[0], windows[1]};
          return true;
        },
        Clock::now() + kDeadline);
  }

 private:
  const harness::XConnection& m_x;
  harness::SimInstance m_sim{kFirmware};
  harness::FakeMachine m_machine{"suspend"};
  harness::TempDir m_runtime;
};

// What a copy left when it ended, as the fixture reads it.
struct EndOfCopy : PopupOnX {
  static Ending Of(harness::ChildProcess& copy) { return ReportedEnding(copy); }
};

// The white text's bounding box in a rectangle of the screen (pixels with every channel at 128
// or more: nothing else on the popup is that bright); empty when there is none.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return left >= right; }
};

Box Ink(const harness::ScreenArea& s) {
  Box box{s.left + s.width, s.top + s.height, s.left, s.top};
  for (int y = s.top; y < s.top + s.height; ++y) {
    for (int x = s.left; x < s.left + s.width; ++x) {
      const std::uint32_t c = s.At(x, y);
      if (std::min({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) < 128) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box.Empty() ? Box{} : box;
}

std::string Describe(const Box& b) {
  return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" +
         std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

// The root's resources, as xrdb sets them.
void PublishResources(const harness::XConnection& x, const std::string& resources) {
  XChangeProperty(x.Get(), x.Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(x.Get(), False);
}

class Scaled : public ::testing::TestWithParam<int> {
 protected:
  const int dpi = GetParam();
  // A notebook screen that is 1280 x 800 at this scale, with a top panel likewise scaled.
  const int screenWidth = At(dpi, kScreenWidth);
  const int screenHeight = At(dpi, kScreenHeight);
  const int panel = At(dpi, kPanelHeight);
  harness::XvfbServer server{{.width = screenWidth, .height = screenHeight, .dpi = dpi}};
  harness::XConnection x{server.Display()};
  QuillonOn quillon{x};
};

TEST_P(Scaled, ThePopupIsLargerByTheScaleCentredWithItsTextsWholeAndCentred) {
  ASSERT_NE(x.Get(), nullptr) << server.Error();
  ASSERT_TRUE(quillon.Ready());
  const double scale = dpi / 96.0;
  harness::PublishDesktop(x, kDesktop);
  harness::PublishWorkArea(x, 0, panel, screenWidth, screenHeight - panel);
  PublishResources(x, "Xft.antialias:\t1\nXft.dpi:\t" + std::to_string(dpi) + "\n");
  harness::WatchTopLevels(x);

  auto copy = quillon.Start(server.Display());
  Popup popup;
  ASSERT_TRUE(quillon.WaitForPopup(*copy, &popup));
  const harness::TopLevel& w = popup.backdrop;
  EXPECT_NEAR(w.width, kPopupWidth * scale, 1.0);
  EXPECT_NEAR(w.height, kPopupHeight * scale, 1.0);
  for (const harness::TopLevel* d : {&popup.backdrop, &popup.dialog}) {
    EXPECT_EQ(d->x, w.x);
    EXPECT_EQ(d->y, w.y);
    EXPECT_EQ(d->width, w.width);
    EXPECT_EQ(d->height, w.height);
  }
  // Centred as the template's framed window, whose frame grows with the dpi too.
  const int framedWidth = w.width + 2 * Metric(dpi, 3);
  const int framedHeight = w.height + 2 * Metric(dpi, 3) + Metric(dpi, 23);
  EXPECT_EQ(w.x, (screenWidth - framedWidth) / 2);
  EXPECT_EQ(w.y, panel + (screenHeight - panel - framedHeight) / 2);
  EXPECT_NEAR(w.x + w.width / 2.0, screenWidth / 2.0, 3 * scale + 1);
  EXPECT_NEAR(w.y + w.height / 2.0, panel + (screenHeight - panel) / 2.0, 14.5 * scale + 1);

  // Each caption's ink on its face, centred on it.
  const int faceWidth = At(dpi, kFaceWidth);
  const int faceHeight = At(dpi, kFaceHeight);
  bool drawn = false;
  harness::WaitForScreen(
      x, w.x, w.y, w.width, w.height,
      [&](const harness::ScreenArea& s) {
        // Drawn once the hot face's frame shows on Sleep, the preselected choice (at a scale
        // that is not a whole number, the stretched one-pixel frame blends into its neighbours).
        const int right = w.x + At(dpi, kFaceLeft) + faceWidth;
        const int bottom = w.y + At(dpi, kFaceTop) + faceHeight;
        for (int inset = 1; inset <= 3; ++inset) {
          const std::uint32_t c = s.At(right - inset, bottom - faceHeight / 2);
          int farthest = 0;
          for (int shift : {0, 8, 16}) {
            farthest = std::max(farthest, std::abs(static_cast<int>((c >> shift) & 0xFF) -
                                                   static_cast<int>((kHotFrame >> shift) & 0xFF)));
          }
          if (farthest <= 64) return true;
        }
        return false;
      },
      Clock::now() + kDeadline, &drawn);
  EXPECT_TRUE(drawn);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("button " + std::to_string(k + 1));
    harness::ScreenArea face;
    face.left = w.x + At(dpi, kFaceLeft) + faceWidth * k;
    face.top = w.y + At(dpi, kFaceTop);
    face.width = faceWidth;
    face.height = faceHeight;
    face.pixels = harness::ReadScreen(x, face.left, face.top, face.width, face.height).pixels;
    const Box ink = Ink(face);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GT(ink.left, face.left) << Describe(ink);
    EXPECT_LT(ink.right, face.left + faceWidth) << Describe(ink);
    EXPECT_GT(ink.top, face.top) << Describe(ink);
    EXPECT_LT(ink.bottom, face.top + faceHeight) << Describe(ink);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, face.left + faceWidth / 2.0, 2 * scale)
        << Describe(ink);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, face.top + faceHeight / 2.0, 2 * scale)
        << Describe(ink);
  }

  // The question whole inside its label: clear of the label's edges, and as tall as a line of
  // 14-point text with capitals and descenders.
  const int labelLeft = w.x + At(dpi, 7);
  const int labelTop = w.y + At(dpi, 51);
  const int labelRight = w.x + At(dpi, 7 + 719);
  const int labelBottom = w.y + At(dpi, 51 + 30);
  const harness::ScreenArea label = harness::ReadScreen(
      x, labelLeft, labelTop - 1, labelRight - labelLeft, labelBottom - labelTop + 2);
  const Box question = Ink(label);
  ASSERT_FALSE(question.Empty());
  EXPECT_GT(question.top, labelTop) << Describe(question);
  EXPECT_LT(question.bottom, labelBottom) << Describe(question);
  EXPECT_GE(question.bottom - question.top, 14 * dpi / 72 * 3 / 4) << Describe(question);
  // Nothing bright between the label and the buttons, where a cut-off line would have gone.
  const int belowTop = labelBottom + 1;
  const Box below =
      Ink(harness::ReadScreen(x, w.x, belowTop, w.width, w.y + At(dpi, kFaceTop) - belowTop));
  EXPECT_TRUE(below.Empty()) << Describe(below);

  harness::XInput(x).Key(XK_Escape);
  EXPECT_EQ(EndOfCopy::Of(*copy).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(X, Scaled, ::testing::Values(120, 144, 192),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Dpi" + std::to_string(info.param);
                         });

// Two monitors side by side: 1024 x 768 on the left (Xinerama's first screen, the primary) and
// 1280 x 800 on the right, in one 2304 x 800 root, with a work area over both below a 24-pixel
// panel.
TEST(TwoMonitors, ThePopupLiesWhollyOnThePrimaryCentredInItsWorkArea) {
  harness::XvfbServer host{{.width = 2400, .height = 900}};
  ASSERT_FALSE(host.Display().empty()) << host.Error();
  harness::XephyrServer nested(host.Display(), {{1024, 768, 0, 0}, {1280, 800, 1024, 0}});
  ASSERT_FALSE(nested.Display().empty()) << nested.Error();
  harness::XConnection x{nested.Display()};
  ASSERT_NE(x.Get(), nullptr);
  ASSERT_EQ(x.Width(), 2304);
  ASSERT_EQ(x.Height(), 800);
  QuillonOn quillon{x};
  ASSERT_TRUE(quillon.Ready());
  harness::PublishDesktop(x, kDesktop);
  constexpr int kPanel = 24;
  harness::PublishWorkArea(x, 0, kPanel, 2304, 800 - kPanel);
  harness::WatchTopLevels(x);

  auto copy = quillon.Start(nested.Display());
  Popup popup;
  ASSERT_TRUE(quillon.WaitForPopup(*copy, &popup));
  // The work area cut to the primary monitor: 0, 24 to 1024, 768.
  for (const harness::TopLevel* w : {&popup.backdrop, &popup.dialog}) {
    EXPECT_EQ(w->width, kPopupWidth);
    EXPECT_EQ(w->height, kPopupHeight);
    EXPECT_EQ(w->x, (1024 - kPopupWidth - 6) / 2);
    EXPECT_EQ(w->y, kPanel + (768 - kPanel - kPopupHeight - 29) / 2);
    EXPECT_GE(w->x, 0);
    EXPECT_LE(w->x + w->width, 1024);
    EXPECT_LE(w->y + w->height, 768);
  }

  harness::XInput(x).Key(XK_Escape);
  const Ending ending = EndOfCopy::Of(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, ::testing::IsEmpty());
}

// Makes the server's one monitor 1024 x 768 (a new RandR mode on its output, then the screen
// shrunk to it), as a person changing the resolution does; answers whether the server agreed.
bool ShrinkTo1024x768(const harness::XConnection& x) {
  ::Display* d = x.Get();
  XRRScreenResources* res = XRRGetScreenResources(d, x.Root());
  if (res == nullptr || res->ncrtc < 1 || res->noutput < 1) return false;
  XRRModeInfo mode{};
  char name[] = "1024x768";
  mode.width = 1024;
  mode.height = 768;
  mode.dotClock = 60UL * 1024 * 768;
  mode.hTotal = 1024;
  mode.vTotal = 768;
  mode.name = name;
  mode.nameLength = static_cast<unsigned>(std::strlen(name));
  const RRMode id = XRRCreateMode(d, x.Root(), &mode);
  XRRAddOutputMode(d, res->outputs[0], id);
  const Status set =
      XRRSetCrtcConfig(d, res, res->crtcs[0], CurrentTime, 0, 0, id, RR_Rotate_0, res->outputs, 1);
  XRRFreeScreenResources(res);
  if (set != RRSetConfigSuccess) return false;
  XRRSetScreenSize(d, x.Root(), 1024, 768, 271, 203);
  XSync(d, False);
  return true;
}

TEST_F(PopupOnX, AChangeOfMonitorsWhileShownLeavesThePopupWhereItIs) {
  auto copy = StartQuillon();
  Popup popup;
  ASSERT_TRUE(WaitForPopup(*copy, &popup));
  ASSERT_TRUE(ShrinkTo1024x768(x));
  // The copy has seen the change once it answers a key; the popup has not moved.
  ASSERT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep));
  input.Key(XK_Right);
  EXPECT_TRUE(WaitForHotButton(kPopupX, kPopupY, kSleep + 1));
  Popup after;
  ASSERT_TRUE(WaitForPopup(*copy, &after));
  EXPECT_EQ(after.backdrop.x, kPopupX);
  EXPECT_EQ(after.backdrop.y, kPopupY);
  EXPECT_EQ(after.dialog.x, kPopupX);
  EXPECT_EQ(after.dialog.y, kPopupY);
  input.Key(XK_Escape);
  EXPECT_EQ(EndOf(*copy).exitCode, 0);
}

}  // namespace
}  // namespace x11_test
