// Layered windows: attributes and updates refused without WS_EX_LAYERED, the colour key kept,
// UpdateLayeredWindow moving and sizing the window and keeping a copy of the image it is given,
// and both functions found by name in "User32.DLL".
#include <gtest/gtest.h>

#include <cstring>

#include "internal/user_layered.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

class LayeredWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

TEST_F(LayeredWindowTest, AnUpdateMovesAndSizesTheWindowAndKeepsTheImage) {
  // A 3 x 2 top-down source whose pixels count up, read from (1, 0): a 2 x 2 image.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (std::uint32_t i = 0; i < 6; ++i) pixels[i] = 0x01010101u * (i + 1);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(source, dib);

  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  POINT at{100, 50};
  SIZE size{2, 2};
  POINT from{1, 0};
  ASSERT_TRUE(
      UpdateLayeredWindow(m_window, nullptr, &at, &size, source, &from, 0, &blend, ULW_ALPHA));

  RECT r{};
  GetWindowRect(m_window, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 2);
  EXPECT_EQ(r.bottom - r.top, 2);
  const platform::user::LayeredState* state = platform::user::FindLayeredState(m_window);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->updates, 1u);
  EXPECT_EQ(state->updateFlags, ULW_ALPHA);
  EXPECT_EQ(state->blend.SourceConstantAlpha, 200);
  ASSERT_EQ(state->bgra.size(), 16u);
  std::uint32_t copied[4];
  std::memcpy(copied, state->bgra.data(), sizeof(copied));
  EXPECT_EQ(copied[0], 0x02020202u);
  EXPECT_EQ(copied[1], 0x03030303u);
  EXPECT_EQ(copied[2], 0x05050505u);
  EXPECT_EQ(copied[3], 0x06060606u);

  // A source without a size is refused; an update without a source only moves.
  EXPECT_FALSE(UpdateLayeredWindow(m_window, nullptr, nullptr, nullptr, source, &from, 0, &blend,
                                   ULW_ALPHA));
  POINT again{5, 6};
  EXPECT_TRUE(UpdateLayeredWindow(m_window, nullptr, &again, nullptr, nullptr, nullptr, 0, &blend,
                                  ULW_ALPHA));
  GetWindowRect(m_window, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right - r.left, 2);
  EXPECT_EQ(state->bgra.size(), 16u);

  SelectObject(source, previous);
  DeleteDC(source);
  DeleteObject(dib);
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
