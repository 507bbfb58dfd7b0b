// Layered windows: attributes and updates refused without WS_EX_LAYERED, the colour key kept,
// UpdateLayeredWindow moving and sizing the window with the screen keeping the image it is
// given, and both functions found by name in "User32.DLL".
#include <gtest/gtest.h>

#include <cstring>

#include "platform/display.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr COLORREF kDesktop = RGB(20, 40, 60);

class LayeredWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.display.SetDesktop(kDesktop);
    m_window = CreateWindowExW(WS_EX_LAYERED, WC_STATICW, u"layered", WS_POPUP | WS_VISIBLE, 10, 20,
                               30, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
  }
  void TearDown() override { DestroyWindow(m_window); }

  platform::ScriptedHost m_host;
  platform::ScopedHost m_scope{m_host};
  HWND m_window = nullptr;
};

TEST_F(LayeredWindowTest, WindowsWithoutTheLayeredStyleAreRefused) {
  HWND plain = CreateWindowExW(0, WC_STATICW, u"plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT at{0, 0};
  SetLastError(0);
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, RGB(128, 128, 128), 0, LWA_COLORKEY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_FALSE(
      UpdateLayeredWindow(plain, nullptr, &at, nullptr, nullptr, nullptr, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DestroyWindow(plain);
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 0, LWA_COLORKEY));
}

TEST_F(LayeredWindowTest, TheColourKeyIsKept) {
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_FALSE(GetLayeredWindowAttributes(m_window, &key, &alpha, &flags));
  ASSERT_TRUE(SetLayeredWindowAttributes(m_window, RGB(128, 128, 128), 7, LWA_COLORKEY));
  ASSERT_TRUE(GetLayeredWindowAttributes(m_window, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(128, 128, 128));
  EXPECT_EQ(alpha, 7);
  EXPECT_EQ(flags, LWA_COLORKEY);
}

TEST_F(LayeredWindowTest, AnUpdateMovesAndSizesTheWindowAndTheScreenKeepsItsImage) {
  // A 3 x 2 top-down premultiplied source read from (1, 0): a 2 x 2 image of green, blue, white
  // and half-transparent red.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  const std::uint32_t source[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                   0x00000000u, 0xFFFFFFFFu, 0x80800000u};
  std::memcpy(bits, source, sizeof(source));
  HDC sourceDc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(sourceDc, dib);

  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT at{100, 50};
  SIZE size{2, 2};
  POINT from{1, 0};
  ASSERT_TRUE(
      UpdateLayeredWindow(m_window, nullptr, &at, &size, sourceDc, &from, 0, &blend, ULW_ALPHA));
  RECT r{};
  GetWindowRect(m_window, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 2);
  EXPECT_EQ(r.bottom - r.top, 2);
  // The source goes away; the screen keeps showing the image, blended over the desktop.
  SelectObject(sourceDc, previous);
  DeleteDC(sourceDc);
  DeleteObject(dib);
  platform::Frame frame;
  ASSERT_TRUE(platform::CaptureScreen(&frame));
  EXPECT_EQ(frame.ColorAt(100, 50), RGB(0, 255, 0));
  EXPECT_EQ(frame.ColorAt(101, 50), RGB(0, 0, 255));
  EXPECT_EQ(frame.ColorAt(100, 51), RGB(255, 255, 255));
  // 128 + 20 * 127 / 255, 40 * 127 / 255, 60 * 127 / 255, rounded.
  EXPECT_EQ(frame.ColorAt(101, 51), RGB(138, 20, 30));
  EXPECT_EQ(frame.ColorAt(102, 50), kDesktop);

  // A source without a size is refused; an update without a source only moves, and the kept
  // image moves with the window.
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(UpdateLayeredWindow(m_window, nullptr, nullptr, nullptr, screen, &from, 0, &blend,
                                   ULW_ALPHA));
  ReleaseDC(nullptr, screen);
  POINT again{5, 6};
  EXPECT_TRUE(UpdateLayeredWindow(m_window, nullptr, &again, nullptr, nullptr, nullptr, 0, &blend,
                                  ULW_ALPHA));
  ASSERT_TRUE(platform::CaptureScreen(&frame));
  EXPECT_EQ(frame.ColorAt(5, 6), RGB(0, 255, 0));
  EXPECT_EQ(frame.ColorAt(6, 7), RGB(138, 20, 30));
  EXPECT_EQ(frame.ColorAt(100, 50), kDesktop);
}

TEST_F(LayeredWindowTest, BothFunctionsAreFoundByNameInUser32) {
  HMODULE user32 = LoadLibraryW(u"User32.DLL");
  ASSERT_NE(user32, nullptr);
  EXPECT_EQ(reinterpret_cast<PFN_SetLayeredWindowAttributes>(
                GetProcAddress(user32, "SetLayeredWindowAttributes")),
            &SetLayeredWindowAttributes);
  EXPECT_EQ(
      reinterpret_cast<PFN_UpdateLayeredWindow>(GetProcAddress(user32, "UpdateLayeredWindow")),
      &UpdateLayeredWindow);
  FreeLibrary(user32);
}

}  // namespace
