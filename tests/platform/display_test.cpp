// The screen as a person sees it: the headless display's compose rules, top-level windows
// painted into their surfaces and stacked by the window system (z-order, topmost band, hidden
// windows), child windows clipped to their place, painting clipped to the update area,
// invalidation reaching the children of a parent without WS_CLIPCHILDREN, and the pointer
// passing through see-through pixels of layered windows; the headless display's real-time wait
// and its wake descriptor.
#include "platform/display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "harness/machine/png_write.h"
#include "platform/headless_display.h"
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using user_test::SetBehaviour;

constexpr COLORREF kDesktop = RGB(20, 40, 60);

const HWND kWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x20));

// A screen of the size over the test desktop, showing `kWindow` alone at `rect`.
void ShowOneWindow(platform::HeadlessDisplay* display, int width, int height, RECT rect) {
  display->info.width = width;
  display->info.height = height;
  display->SetDesktop(kDesktop);
  platform::TopLevelInfo info;
  info.window = kWindow;
  info.rect = rect;
  display->TopLevelChanged(info);
  display->Restack({kWindow});
}

TEST(HeadlessDisplayTest, ComposesEachModeOverTheDesktop) {
  struct Case {
    const char* name;
    BYTE bgra[4];
    platform::PresentMode mode;
    COLORREF expected;
  };
  platform::PresentMode key;
  key.colorKey = true;
  key.key = RGB(128, 128, 128);
  platform::PresentMode half;
  half.constantAlpha = 128;
  platform::PresentMode perPixel;
  perPixel.perPixelAlpha = true;
  platform::PresentMode perPixelHalf = perPixel;
  perPixelHalf.constantAlpha = 128;
  platform::PresentMode keyHalf = key;
  keyHalf.constantAlpha = 128;
  // Expected values: x * a / 255 rounded, with the desktop (20, 40, 60) below.
  const Case cases[] = {
      {"opaque ignores alpha", {10, 20, 30, 0}, {}, RGB(30, 20, 10)},
      {"key pixel", {128, 128, 128, 255}, key, kDesktop},
      {"other pixel of a keyed window", {128, 128, 129, 7}, key, RGB(129, 128, 128)},
      {"constant alpha", {0, 0, 255, 255}, half, RGB(138, 20, 30)},
      {"premultiplied half red", {0, 0, 128, 128}, perPixel, RGB(138, 20, 30)},
      {"premultiplied alpha 0", {0, 0, 0, 0}, perPixel, kDesktop},
      {"premultiplied opaque", {1, 2, 3, 255}, perPixel, RGB(3, 2, 1)},
      {"constant alpha over premultiplied white",
       {255, 255, 255, 255},
       perPixelHalf,
       RGB(138, 148, 158)},
      {"key with constant alpha, key pixel", {128, 128, 128, 255}, keyHalf, kDesktop},
      {"key with constant alpha, other pixel", {0, 0, 255, 255}, keyHalf, RGB(138, 20, 30)},
  };
  for (const Case& c : cases) {
    platform::HeadlessDisplay display;
    ShowOneWindow(&display, 8, 8, RECT{5, 5, 6, 6});
    display.Present(kWindow, platform::SurfaceView{c.bgra, 4, 1, 1}, c.mode, RECT{0, 0, 1, 1});
    platform::Frame frame;
    ASSERT_TRUE(display.Capture(&frame));
    EXPECT_EQ(frame.ColorAt(5, 5), c.expected) << c.name;
    EXPECT_EQ(frame.ColorAt(4, 5), kDesktop) << c.name;
    EXPECT_EQ(frame.PixelAt(5, 5)[3], 255) << c.name;  // the screen is opaque
  }
}

TEST(HeadlessDisplayTest, KeepsPixelsAcrossPartialPresentsAndForgetsWithdrawnWindows) {
  platform::HeadlessDisplay display;
  ShowOneWindow(&display, 4, 1, RECT{0, 0, 2, 1});
  BYTE pixels[8] = {0, 0, 255, 255, 0, 255, 0, 255};  // red, green
  display.Present(kWindow, platform::SurfaceView{pixels, 8, 2, 1}, {}, RECT{0, 0, 2, 1});
  pixels[0] = 255;  // the first pixel changes, but only the second is said to have changed
  pixels[4] = 255;
  display.Present(kWindow, platform::SurfaceView{pixels, 8, 2, 1}, {}, RECT{1, 0, 2, 1});
  platform::Frame frame;
  ASSERT_TRUE(display.Capture(&frame));
  EXPECT_EQ(frame.ColorAt(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(frame.ColorAt(1, 0), RGB(0, 255, 255));
  display.Withdraw(kWindow);
  ASSERT_TRUE(display.Capture(&frame));
  EXPECT_EQ(frame.ColorAt(0, 0), kDesktop);
  EXPECT_TRUE(display.Stacking().empty());
}

TEST(HeadlessDisplayTest, ARealTimeWaitEndsWhenTheWakeDescriptorBecomesReadable) {
  // Without an event source the wait lasts until its time-out, here far beyond anything a
  // readable descriptor takes to end it.
  platform::HeadlessDisplay display;
  int wake[2];
  ASSERT_EQ(pipe2(wake, O_CLOEXEC), 0);
  ASSERT_EQ(write(wake[1], "x", 1), 1);
  display.SetWakeDescriptor(wake[0]);
  constexpr auto kBound = std::chrono::seconds(60);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(display.WaitForEvents(std::chrono::milliseconds(kBound).count()).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
  close(wake[0]);
  close(wake[1]);
}

TEST(HeadlessDisplayTest, WritesTheFrameAsPng) {
  platform::HeadlessDisplay display;
  display.info.width = 3;
  display.info.height = 2;
  platform::Frame frame;
  ASSERT_TRUE(display.Capture(&frame));
  const auto path = std::filesystem::temp_directory_path() / "headless_display_test.png";
  ASSERT_TRUE(harness::WriteFramePng(frame, path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[24] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  std::fclose(f);
  std::filesystem::remove(path);
  EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(head[19], 3);  // width
  EXPECT_EQ(head[23], 2);  // height
  EXPECT_FALSE(harness::WriteFramePng(frame, "/nonexistent-folder/x.png"));
}

// Windows that paint themselves in one colour: the whole client area, so the DC's clip decides
// what changes.
class ScreenTest : public user_test::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    host.display.SetDesktop(kDesktop);
  }

  HWND Painted(const std::string& name, COLORREF color, DWORD style, RECT r, HWND parent = nullptr,
               DWORD exStyle = 0) {
    HWND h = MakeWindow(name, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, 0,
                        exStyle);
    PaintWith(h, color);
    return h;
  }
  void PaintWith(HWND h, COLORREF color) {
    SetBehaviour(h, [color](HWND w, UINT msg, WPARAM, LPARAM, LRESULT* result) {
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      HBRUSH brush = CreateSolidBrush(color);
      RECT all{-1000, -1000, 1000, 1000};
      FillRect(dc, &all, brush);
      DeleteObject(brush);
      EndPaint(w, &ps);
      *result = 0;
      return true;
    });
  }
  COLORREF At(int x, int y) {
    platform::Frame frame;
    EXPECT_TRUE(platform::CaptureScreen(&frame));
    return frame.ColorAt(x, y);
  }
};

TEST_F(ScreenTest, TheFrontWindowCoversTheOneBehindAndHiddenWindowsVanish) {
  HWND back = Painted("back", RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, RECT{10, 10, 60, 60});
  HWND front = Painted("front", RGB(0, 255, 0), WS_POPUP | WS_VISIBLE, RECT{40, 40, 90, 90});
  Drain();
  EXPECT_EQ(At(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(At(50, 50), RGB(0, 255, 0));
  EXPECT_EQ(At(80, 80), RGB(0, 255, 0));
  EXPECT_EQ(At(95, 95), kDesktop);

  // Topmost, the back window comes in front and stays there when the other is activated.
  SetWindowPos(back, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Drain();
  EXPECT_EQ(At(50, 50), RGB(255, 0, 0));

  // Moved, the window takes its pixels along; hidden, it is gone from the screen.
  SetWindowPos(back, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(At(50, 50), RGB(0, 255, 0));
  EXPECT_EQ(At(110, 110), RGB(255, 0, 0));
  ShowWindow(back, SW_HIDE);
  EXPECT_EQ(At(110, 110), kDesktop);
  DestroyWindow(front);
  EXPECT_EQ(At(50, 50), kDesktop);
}

TEST_F(ScreenTest, AChildDrawsOnlyInsideItsPlaceWithinItsParent) {
  HWND parent = Painted("parent", RGB(0, 0, 255), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                        RECT{10, 10, 110, 110});
  // The child reaches past its parent's right edge.
  HWND child =
      Painted("child", RGB(255, 255, 0), WS_CHILD | WS_VISIBLE, RECT{80, 20, 140, 40}, parent);
  Drain();
  EXPECT_EQ(At(95, 35), RGB(255, 255, 0));  // inside the child
  EXPECT_EQ(At(85, 45), RGB(0, 0, 255));    // below the child: the parent
  EXPECT_EQ(At(115, 35), kDesktop);         // the child's part outside the parent
  // Drawing through GetDC stays inside the child too.
  HDC dc = GetDC(child);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  RECT huge{-500, -500, 500, 500};
  FillRect(dc, &huge, white);
  ReleaseDC(child, dc);
  DeleteObject(white);
  EXPECT_EQ(At(95, 35), RGB(255, 255, 255));
  EXPECT_EQ(At(85, 45), RGB(0, 0, 255));
  EXPECT_EQ(At(90, 30), RGB(255, 255, 255));  // the child's top-left corner on the screen
  EXPECT_EQ(At(89, 29), RGB(0, 0, 255));
}

TEST_F(ScreenTest, PaintingChangesOnlyTheUpdateArea) {
  HWND h = Painted("w", RGB(255, 0, 0), WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  Drain();
  PaintWith(h, RGB(0, 255, 0));
  RECT part{10, 10, 20, 20};
  InvalidateRect(h, &part, FALSE);
  Drain();
  EXPECT_EQ(At(15, 15), RGB(0, 255, 0));
  EXPECT_EQ(At(9, 15), RGB(255, 0, 0));
  EXPECT_EQ(At(20, 20), RGB(255, 0, 0));
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));  // validated by EndPaint
}

TEST_F(ScreenTest, InvalidatingAParentWithoutClipChildrenInvalidatesTheChildrenItCovers) {
  const struct {
    const char* name;
    DWORD parentStyle;
    RECT area;
    bool childInvalid;
  } cases[] = {
      {"whole parent", 0, {0, 0, 100, 100}, true},
      {"area over the child", 0, {15, 15, 18, 18}, true},
      {"area beside the child", 0, {60, 60, 70, 70}, false},
      {"parent clips its children", WS_CLIPCHILDREN, {0, 0, 100, 100}, false},
  };
  for (const auto& c : cases) {
    HWND parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE | c.parentStyle, 0, 0, 100, 100);
    HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent);
    Drain();
    ASSERT_FALSE(GetUpdateRect(child, nullptr, FALSE)) << c.name;
    InvalidateRect(parent, &c.area, TRUE);
    RECT update{};
    EXPECT_EQ(GetUpdateRect(child, &update, FALSE) != FALSE, c.childInvalid) << c.name;
    if (c.childInvalid && c.area.left == 15) {
      // The covered part, in the child's client coordinates.
      EXPECT_EQ(update.left, 5);
      EXPECT_EQ(update.bottom, 8);
    }
    DestroyWindow(parent);
  }
}

// A layered window over a plain one: the pointer passes the see-through pixels.
TEST_F(ScreenTest, SeeThroughPixelsOfLayeredWindowsLetThePointerThrough) {
  HWND below = Painted("below", RGB(0, 0, 255), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  // Keyed: grey is the key; the window paints grey with a red square at (20, 20)-(30, 30).
  HWND keyed = MakeWindow("keyed", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0, WS_EX_LAYERED);
  SetBehaviour(keyed, [](HWND w, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 50, 50}, square{20, 20, 30, 30};
    FillRect(dc, &all, grey);
    FillRect(dc, &square, red);
    DeleteObject(grey);
    DeleteObject(red);
    EndPaint(w, &ps);
    *result = 0;
    return true;
  });
  // Per-pixel alpha: a 10 x 1 image at (60, 0), alpha 0 in its left half.
  HWND alpha = MakeWindow("alpha", WS_POPUP | WS_VISIBLE, 60, 0, 10, 1, nullptr, 0, WS_EX_LAYERED);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 10, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<std::uint32_t*>(bits);
  for (int i = 5; i < 10; ++i) px[i] = i == 5 ? 0x01000000u : 0xFF00FF00u;
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, dib);
  POINT from{0, 0};
  SIZE size{10, 1};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(
      UpdateLayeredWindow(alpha, nullptr, nullptr, &size, source, &from, 0, &blend, ULW_ALPHA));
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(dib);

  // Before the key is set, the layered window is neither shown nor hit.
  Drain();
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), below);
  EXPECT_EQ(At(5, 5), RGB(0, 0, 255));
  ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(128, 128, 128), 0, LWA_COLORKEY));
  Drain();
  const struct {
    POINT at;
    HWND hit;
    COLORREF seen;
  } cases[] = {
      {{5, 5}, below, RGB(0, 0, 255)},    // key colour
      {{25, 25}, keyed, RGB(255, 0, 0)},  // the red square
      {{60, 0}, below, RGB(0, 0, 255)},   // alpha 0
      {{65, 0}, alpha, RGB(0, 0, 254)},   // alpha 1: hit, and nearly all the blue below
      {{69, 0}, alpha, RGB(0, 255, 0)},  {{75, 0}, below, RGB(0, 0, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowFromPoint(c.at), c.hit) << c.at.x << "," << c.at.y;
    EXPECT_EQ(At(c.at.x, c.at.y), c.seen) << c.at.x << "," << c.at.y;
  }
}

}  // namespace
