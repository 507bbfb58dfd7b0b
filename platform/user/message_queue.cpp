// The thread's message queue: sending (the handler runs before the send returns), posting, and
// retrieval in the platform's order: posted messages, then WM_QUIT, then input, then WM_PAINT,
// then WM_TIMER. When nothing is there, GetMessageW presents what was painted and asks the host's
// display for what comes next; after that wait, a change of power status is broadcast.
#include <algorithm>
#include <deque>

#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/power_broadcast.h"
#include "user/queue.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct Queue {
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  DWORD lastPos = 0;
  // Host input not delivered yet. Keyboard and mouse messages go to the focus, capture or hit
  // window of the moment they are delivered, so a batch from the host is handed over one event
  // at a time, each once the thread has taken what the one before brought (as the system
  // assigns input when it is retrieved): keys after Tab then reach the button Tab focused.
  std::deque<InputEvent> hostEvents;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

DWORD Now() {
  return static_cast<DWORD>(CurrentHost().NowMs());
}

bool TakeFrom(std::deque<MSG>& list, HWND hwnd, UINT min, UINT max, bool remove, MSG* out) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (PassesFilter(*it, hwnd, min, max)) {
      *out = *it;
      if (remove) list.erase(it);
      return true;
    }
  }
  return false;
}

bool Peek(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
  Queue& q = TheQueue();
  if (TakeFrom(q.posted, hwnd, min, max, remove, out)) return true;
  if (q.quit && ((min == 0 && max == 0) || (min <= WM_QUIT && WM_QUIT <= max))) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, Now(), PointerPosition()};
    if (remove) q.quit = false;
    return true;
  }
  while (TakeFrom(q.input, hwnd, min, max, remove, out)) {
    if (!remove || ProcessRetrievedInput(*out)) return true;
  }
  if (TakePaintMessage(hwnd, min, max, out)) return true;
  if (TakeTimerMessage(hwnd, min, max, remove, out)) return true;
  return false;
}

int g_sendDepth = 0;

}  // namespace

bool PassesFilter(const MSG& msg, HWND hwnd, UINT min, UINT max) {
  if (!(min == 0 && max == 0) && (msg.message < min || msg.message > max)) return false;
  if (hwnd == nullptr) return true;
  if (hwnd == reinterpret_cast<HWND>(-1)) return msg.hwnd == nullptr;
  return msg.hwnd == hwnd || IsChild(hwnd, msg.hwnd);
}

void PushInput(const MSG& msg) {
  TheQueue().input.push_back(msg);
}

void DropQueuedMessages(HWND hwnd) {
  Queue& q = TheQueue();
  auto gone = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), gone), q.posted.end());
  q.input.erase(std::remove_if(q.input.begin(), q.input.end(), gone), q.input.end());
}

void WaitForHost() {
  // What was painted is shown before the thread sleeps.
  PresentPending();
  std::deque<InputEvent>& pending = TheQueue().hostEvents;
  if (pending.empty()) {
    std::optional<std::uint64_t> timeout;
    if (std::optional<std::uint64_t> due = NextTimerDue()) {
      const std::uint64_t now = CurrentHost().NowMs();
      timeout = *due > now ? *due - now : 0;
    }
    // A change of power status wakes the wait too: through the host's descriptor, or by the
    // wait ending when the status is worth reading again.
    const PowerWakeSources power = PreparePowerWait();
    if (power.recheckMs && (!timeout || *power.recheckMs + power.lateMs < *timeout)) {
      timeout = power.recheckMs;
    }
    Display& screen = CurrentHost().Screen();
    screen.SetWakeDescriptor(power.fd);
    std::vector<InputEvent> events = screen.WaitForEvents(timeout);
    pending.insert(pending.end(), events.begin(), events.end());
    BroadcastPowerChange();
  }
  if (pending.empty()) return;
  const InputEvent next = pending.front();
  pending.pop_front();
  DeliverHostInput(next);
}

DWORD MessageTime() {
  return TheQueue().lastTime;
}

}  // namespace platform::user

using platform::user::Find;

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<platform::user::Window> w = platform::user::Keep(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ++platform::user::g_sendDepth;
  LRESULT r = CallWindowProcW(w->proc, hwnd, msg, wParam, lParam);
  --platform::user::g_sendDepth;
  return r;
}

BOOL InSendMessage() {
  return FALSE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd != nullptr && Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  platform::user::TheQueue().posted.push_back(
      MSG{hwnd, msg, wParam, lParam, platform::user::Now(), platform::user::PointerPosition()});
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostMessageW(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  platform::user::Queue& q = platform::user::TheQueue();
  q.quit = true;
  q.quitCode = exitCode;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  MSG m{};
  if (!platform::user::Peek(&m, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0)) {
    return FALSE;
  }
  if (msg != nullptr) *msg = m;
  if (removeMsg & PM_REMOVE) {
    platform::user::TheQueue().lastTime = m.time;
    platform::user::TheQueue().lastPos =
        MAKELONG(static_cast<WORD>(m.pt.x), static_cast<WORD>(m.pt.y));
  }
  return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(-1) && Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  while (!PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
    platform::user::WaitForHost();
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) platform::user::WaitForHost();
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
    return FALSE;
  }
  UINT vk = static_cast<UINT>(msg->wParam);
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  WCHAR ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    ch = static_cast<WCHAR>(shift ? vk : vk + ('a' - 'A'));
  } else if (vk >= '0' && vk <= '9') {
    ch = static_cast<WCHAR>(vk);
  } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_TAB || vk == VK_ESCAPE ||
             vk == VK_BACK) {
    ch = static_cast<WCHAR>(vk);
  }
  if (ch == 0) return FALSE;
  PostMessageW(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    // Only the procedure of a live timer is called: a WM_TIMER posted with any other address
    // in lParam is dropped rather than jumped to.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!platform::user::IsTimerProcedure(msg->hwnd, msg->wParam, proc)) return 0;
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(platform::user::Now()));
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  std::shared_ptr<platform::user::Window> w = platform::user::Keep(msg->hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (msg->message == WM_PAINT) {
    unsigned before = platform::user::PaintCount(msg->hwnd);
    LRESULT r = CallWindowProcW(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    platform::user::AfterPaintDispatched(msg->hwnd, before);
    return r;
  }
  return CallWindowProcW(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() {
  return platform::user::TheQueue().lastTime;
}

DWORD GetMessagePos() {
  return platform::user::TheQueue().lastPos;
}

// The stand-in runs its window system on one thread, and names it 1.
DWORD GetCurrentThreadId() {
  return 1;
}
