// Input: turns the display's key and pointer events into queued messages for the focus window,
// the window under the pointer or the capture window; keeps the key and button state, the
// capture, mouse-leave tracking and double-click detection; runs the system move loop.
//
// Rules kept here, as the platform has them:
// - A press on a window of a class with CS_DBLCLKS that follows a press of the same button on
//   the same window within the double-click time (500 ms) and within 2 pixels each way arrives
//   as WM_xBUTTONDBLCLK; the press after that is an ordinary press again.
// - TrackMouseEvent(TME_LEAVE): WM_MOUSELEAVE follows the new window's first WM_MOUSEMOVE when
//   the pointer moves from the tracked window to any other (sibling or parent alike); one
//   notification ends the tracking. Asked while the pointer is already elsewhere, the leave is
//   posted at once. While the tracked window holds the capture no leave is raised; when it
//   releases the capture with the pointer elsewhere, the leave is posted then.
// - Without a focus window, keys go to the active window as WM_SYSKEYDOWN/WM_SYSKEYUP.
// - A press on a window of an inactive top-level window asks WM_MOUSEACTIVATE first.
#include <cstdlib>

#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/queue.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct InputState {
  bool pointerKnown = false;
  POINT pointer{0, 0};
  bool keys[256] = {};
  HWND capture = nullptr;
  HWND tracked = nullptr;
  HWND lastClickWindow = nullptr;
  int lastClickButton = -1;
  std::uint64_t lastClickTime = 0;
  POINT lastClickAt{0, 0};
};

InputState& State() {
  static InputState s;
  return s;
}

constexpr UINT kDoubleClickMs = 500;

const UINT kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const UINT kDouble[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
const UINT kNcDown[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCLBUTTONDOWN};
const UINT kNcUp[3] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCLBUTTONUP};

WPARAM MouseKeys() {
  const InputState& s = State();
  WPARAM k = 0;
  if (s.keys[VK_LBUTTON]) k |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON]) k |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON]) k |= MK_MBUTTON;
  if (s.keys[VK_SHIFT]) k |= MK_SHIFT;
  if (s.keys[VK_CONTROL]) k |= MK_CONTROL;
  return k;
}

DWORD Now() {
  return static_cast<DWORD>(CurrentHost().NowMs());
}

bool HitIn(const std::vector<HWND>& list, POINT screen, HWND* out, LRESULT* hit, bool* disabled) {
  std::vector<HWND> copy = list;
  for (HWND h : copy) {
    Window* w = Find(h);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) continue;
    RECT r = ScreenRect(*w);
    if (!PtInRect(&r, screen)) continue;
    // A see-through pixel of a layered window lets the pointer through to the window below.
    if (IsTopLevel(*w) && IsSeeThrough(*w, screen)) continue;
    if (w->style & WS_DISABLED) {
      // A disabled child lets the press through to what lies beneath it; a disabled
      // top-level window swallows it.
      if (!IsTopLevel(*w)) continue;
      *out = h;
      *hit = HTCLIENT;
      *disabled = true;
      return true;
    }
    POINT o = ClientOrigin(*w);
    RECT client{o.x, o.y, o.x + (w->client.right - w->client.left),
                o.y + (w->client.bottom - w->client.top)};
    if (PtInRect(&client, screen) && HitIn(w->children, screen, out, hit, disabled)) return true;
    LRESULT code = SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (code == HTTRANSPARENT || Find(h) == nullptr) continue;
    *out = h;
    *hit = code;
    return true;
  }
  return false;
}

HWND UnderPointer() {
  LRESULT hit = HTNOWHERE;
  bool disabled = false;
  return HitWindow(PointerPosition(), &hit, &disabled);
}

void Push(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PushInput(MSG{hwnd, message, wParam, lParam, Now(), PointerPosition()});
}

// Queues a mouse message for the window that gets the pointer at `screen`: the capture window
// (always in client terms) or the window under it.
void QueueMouse(UINT clientMsg, UINT ncMsg, POINT screen, bool allowDouble, int button) {
  InputState& s = State();
  HWND target = s.capture;
  LRESULT hit = HTCLIENT;
  bool disabled = false;
  if (target == nullptr) {
    target = HitWindow(screen, &hit, &disabled);
    if (target == nullptr || disabled) return;
  }
  Window* w = Find(target);
  if (w == nullptr) return;
  bool press = allowDouble;
  if (hit != HTCLIENT) {
    Push(target, ncMsg, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    return;
  }
  UINT message = clientMsg;
  if (press) {
    std::uint64_t now = CurrentHost().NowMs();
    bool isDouble = (w->windowClass->style & CS_DBLCLKS) && s.lastClickWindow == target &&
                    s.lastClickButton == button && now - s.lastClickTime <= kDoubleClickMs &&
                    std::abs(screen.x - s.lastClickAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                    std::abs(screen.y - s.lastClickAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (isDouble) {
      message = kDouble[button];
      s.lastClickWindow = nullptr;
    } else {
      s.lastClickWindow = target;
      s.lastClickButton = button;
      s.lastClickTime = now;
      s.lastClickAt = screen;
    }
  }
  POINT p = screen;
  ScreenToClient(target, &p);
  Push(target, message, MouseKeys(), MAKELPARAM(p.x, p.y));
}

// After the pointer moved: the tracked window that the pointer left gets its leave
// notification, behind the new window's mouse move.
void CheckLeave() {
  InputState& s = State();
  if (s.tracked == nullptr || s.capture == s.tracked) return;
  if (UnderPointer() == s.tracked) return;
  Push(s.tracked, WM_MOUSELEAVE, 0, 0);
  s.tracked = nullptr;
}

void MovePointer(POINT to) {
  InputState& s = State();
  PointerPosition();
  if (s.pointer.x == to.x && s.pointer.y == to.y) return;
  s.pointer = to;
  QueueMouse(WM_MOUSEMOVE, WM_NCMOUSEMOVE, to, false, 0);
  CheckLeave();
}

}  // namespace

POINT PointerPosition() {
  InputState& s = State();
  if (!s.pointerKnown) {
    s.pointer = CurrentHost().Screen().PointerStart();
    s.pointerKnown = true;
  }
  return s.pointer;
}

HWND HitWindow(POINT screen, LRESULT* hit, bool* disabled) {
  HWND out = nullptr;
  *hit = HTNOWHERE;
  *disabled = false;
  if (!HitIn(TopLevelWindows(), screen, &out, hit, disabled)) return nullptr;
  return out;
}

void DeliverHostInput(const InputEvent& e) {
  InputState& s = State();
  switch (e.kind) {
    case InputEvent::Kind::kKeyDown:
    case InputEvent::Kind::kKeyUp: {
      bool down = e.kind == InputEvent::Kind::kKeyDown;
      UINT vk = e.key & 0xFF;
      bool wasDown = s.keys[vk];
      s.keys[vk] = down;
      HWND target = GetFocus();
      bool sys = false;
      if (target == nullptr) {
        target = GetActiveWindow();
        sys = true;
      }
      if (s.keys[VK_MENU] && vk != VK_MENU) sys = true;
      if (target == nullptr) return;
      // lParam: repeat count 1, the previous key state in bit 30, the transition in bit 31.
      LPARAM lParam = 1;
      if (wasDown) lParam |= 1L << 30;
      if (!down) lParam |= static_cast<LPARAM>(1UL << 31) | (1L << 30);
      UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
      Push(target, msg, vk, lParam);
      return;
    }
    case InputEvent::Kind::kPointerMove:
      MovePointer(e.at);
      return;
    case InputEvent::Kind::kButtonDown:
    case InputEvent::Kind::kButtonUp: {
      int b = (e.button >= 0 && e.button < 3) ? e.button : 0;
      // The pointer moves to where the button event happens first.
      MovePointer(e.at);
      bool down = e.kind == InputEvent::Kind::kButtonDown;
      s.keys[kButtonVk[b]] = down;
      if (down) {
        QueueMouse(kDown[b], kNcDown[b], e.at, true, b);
      } else {
        QueueMouse(kUp[b], kNcUp[b], e.at, false, b);
      }
      return;
    }
    case InputEvent::Kind::kQuit:
      PostQuitMessage(0);
      return;
    case InputEvent::Kind::kClose:
      if (Find(e.window) != nullptr) PostMessageW(e.window, WM_CLOSE, 0, 0);
      return;
    case InputEvent::Kind::kPlaced:
      // Moved as by the program itself: WM_WINDOWPOSCHANGED and WM_MOVE follow, so windows
      // that ride on this one follow it too.
      if (Find(e.window) != nullptr) {
        SetWindowPos(e.window, nullptr, e.at.x, e.at.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return;
  }
}

bool ProcessRetrievedInput(const MSG& msg) {
  bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
               msg.message == WM_MBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
               msg.message == WM_RBUTTONDBLCLK || msg.message == WM_MBUTTONDBLCLK ||
               msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;
  if (!press || State().capture != nullptr || Find(msg.hwnd) == nullptr) return true;
  // A press on a window of an inactive top-level window asks the window how to activate.
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (root == GetActiveWindow()) return true;
  bool client = msg.message < WM_NCMOUSEMOVE || msg.message > WM_NCRBUTTONUP;
  LRESULT hit = client ? HTCLIENT : static_cast<LRESULT>(msg.wParam);
  UINT mouseMsg = client ? msg.message : msg.message - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
  LRESULT answer = SendMessageW(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                MAKELPARAM(static_cast<int>(hit), static_cast<int>(mouseMsg)));
  if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root);
  if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
  return Find(msg.hwnd) != nullptr;
}

void ForgetPointerState(HWND hwnd) {
  InputState& s = State();
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.tracked == hwnd) s.tracked = nullptr;
  if (s.lastClickWindow == hwnd) s.lastClickWindow = nullptr;
}

// The system move loop: the window follows the pointer until the left button is released
// (Escape puts it back). Other messages are dispatched meanwhile, so timers keep running.
void RunMoveLoop(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr || !State().keys[VK_LBUTTON]) return;
  POINT start = PointerPosition();
  RECT origin = w->rect;
  SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(hwnd);
  for (;;) {
    MSG m;
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (Find(hwnd) == nullptr || GetCapture() != hwnd) {
      DispatchMessageW(&m);
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      SetWindowPos(hwnd, nullptr, origin.left + m.pt.x - start.x, origin.top + m.pt.y - start.y, 0,
                   0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    if (m.message == WM_LBUTTONUP) break;
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      SetWindowPos(hwnd, nullptr, origin.left, origin.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (Find(hwnd) == nullptr) return;
  if (GetCapture() == hwnd) ReleaseCapture();
  SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::State;

HWND SetCapture(HWND hwnd) {
  if (Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = State().capture;
  State().capture = hwnd;
  if (old != nullptr && old != hwnd && Find(old) != nullptr) {
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return old;
}

BOOL ReleaseCapture() {
  HWND old = State().capture;
  if (old == nullptr) return TRUE;
  State().capture = nullptr;
  if (Find(old) != nullptr) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  // A leave held back while the tracked window held the capture is raised now.
  platform::user::InputState& s = State();
  if (s.tracked == old && s.capture == nullptr && platform::user::UnderPointer() != old) {
    s.tracked = nullptr;
    PostMessageW(old, WM_MOUSELEAVE, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() {
  return State().capture;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::user::InputState& s = State();
  if (track->dwFlags & TME_QUERY) {
    track->dwFlags = s.tracked != nullptr ? TME_LEAVE : 0;
    track->hwndTrack = s.tracked;
    return TRUE;
  }
  if ((track->dwFlags & TME_LEAVE) == 0) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (s.tracked == track->hwndTrack) s.tracked = nullptr;
    return TRUE;
  }
  if (Find(track->hwndTrack) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  s.tracked = track->hwndTrack;
  if (s.capture != s.tracked && platform::user::UnderPointer() != s.tracked) {
    s.tracked = nullptr;
    PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
  }
  return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  return TrackMouseEvent(track);
}

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = platform::user::PointerPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform::user::PointerPosition();
  State().pointer = POINT{x, y};
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return State().keys[virtualKey] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int virtualKey) {
  return GetKeyState(virtualKey);
}

UINT GetDoubleClickTime() {
  return platform::user::kDoubleClickMs;
}

HWND WindowFromPoint(POINT point) {
  LRESULT hit = HTNOWHERE;
  bool disabled = false;
  return platform::user::HitWindow(point, &hit, &disabled);
}
