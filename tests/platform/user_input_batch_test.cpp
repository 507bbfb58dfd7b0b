// Input that the host hands over in one batch (an X server's queue read at once): each event
// reaches the window system only after the thread has taken what the one before brought, so a
// key after Tab goes to the control Tab focused, not to the one focused when the batch came.
#include "platform/headless_display.h"
#include "user_test_support.h"

namespace {

using platform::InputEvent;
using user_test::MakeWindow;
using user_test::SetBehaviour;

InputEvent Key(InputEvent::Kind kind, UINT vk) {
  InputEvent e;
  e.kind = kind;
  e.key = vk;
  return e;
}

// A scripted host whose screen brings the whole input at the first wait and the end at the
// next.
class BatchHost : public platform::ScriptedHost {
 public:
  explicit BatchHost(std::vector<InputEvent> batch)
      : m_screen([this, batch](std::optional<std::uint64_t>) {
          InputEvent quit;
          quit.kind = InputEvent::Kind::kQuit;
          if (m_sent) return std::vector<InputEvent>{quit};
          m_sent = true;
          return batch;
        }) {}
  platform::Display& Screen() override { return m_screen; }

 private:
  bool m_sent = false;
  platform::HeadlessDisplay m_screen;
};

TEST(UserInputBatch, AKeyAfterTabInTheSameBatchGoesToTheControlTabFocused) {
  BatchHost host({Key(InputEvent::Kind::kKeyDown, VK_TAB), Key(InputEvent::Kind::kKeyUp, VK_TAB),
                  Key(InputEvent::Kind::kKeyDown, 'A'), Key(InputEvent::Kind::kKeyUp, 'A')});
  platform::ScopedHost scope(host);
  user_test::MessageLog::Get().Clear();
  const HWND top = MakeWindow("top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
  const HWND a = MakeWindow("a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 1);
  const HWND b = MakeWindow("b", WS_CHILD | WS_VISIBLE, 50, 0, 50, 50, top, 2);
  SetBehaviour(a, [b](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
    if (msg == WM_KEYDOWN && wParam == VK_TAB) SetFocus(b);
    return false;
  });
  SetFocus(a);
  user_test::MessageLog::Get().Clear();
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
  EXPECT_EQ(user_test::MessageLog::Get().Only({WM_KEYDOWN}),
            (std::vector<std::string>{"a WM_KEYDOWN 9", "b WM_KEYDOWN 65"}));
  DestroyWindow(top);
}

}  // namespace
