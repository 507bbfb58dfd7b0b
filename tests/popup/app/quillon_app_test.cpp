// Quillon's application object on the scripted host, in a program of its own so that GDI+ is
// not running before the application starts it: the start-up steps come in the system's order.
// GDI+ runs before the backdrop is built (the backdrop decodes its picture at construction and
// takes its size), and the single-instance test comes before anything is made or shown.
#include <gtest/gtest.h>

#include <vector>

#include "gdiplus/gp_objects.h"
#include "platform/mfc.h"
#include "platform/scripted_host.h"

namespace {

std::vector<HWND> g_created;

LRESULT RecordCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) g_created.push_back(reinterpret_cast<HWND>(wParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(QuillonStartUp, RunsGdiplusBeforeTheBackdropAndTheInstanceTestBeforeAnyWindow) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  host.onScriptError = [](const std::string& message) { ADD_FAILURE() << message; };
  const HHOOK hook = SetWindowsHookExW(WH_CBT, RecordCreation, nullptr, GetCurrentThreadId());
  ASSERT_FALSE(platform::gdiplus::Started()) << "nothing has started GDI+ before the program";

  // The first copy: the backdrop, the first window made, has the picture's size.
  RECT backdrop{};
  host.Then([&] {
        ASSERT_FALSE(g_created.empty());
        ::GetWindowRect(g_created.front(), &backdrop);
      })
      .KeyDown(VK_ESCAPE);
  EXPECT_FALSE(AfxGetApp()->InitInstance());
  EXPECT_EQ(backdrop.right - backdrop.left, 726);
  EXPECT_EQ(backdrop.bottom - backdrop.top, 179);

  // A copy while another holds the mutex makes no window at all and shows nothing.
  g_created.clear();
  const HANDLE other = CreateMutexW(nullptr, TRUE, u"Quillon");
  ASSERT_NE(other, nullptr);
  host.effects.clear();
  EXPECT_FALSE(AfxGetApp()->InitInstance());
  EXPECT_TRUE(g_created.empty());
  // Start-up up to the test (the restart registration, the display request), nothing after it.
  EXPECT_EQ(host.EffectLines(), (std::vector<std::string>{"RegisterApplicationRestart(0)",
                                                          "SetThreadExecutionState(2)"}));
  CloseHandle(other);
  UnhookWindowsHookEx(hook);
}

}  // namespace
