// Focus and activation: one active top-level window and one focus window of the thread.
// Activation sends WM_NCACTIVATE and WM_ACTIVATE to the window that loses it and then to the
// one that gains it; the default handling of WM_ACTIVATE gives the focus to the window.
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

HWND g_focus = nullptr;
HWND g_active = nullptr;

bool Activatable(HWND h) {
  Window* w = Find(h);
  return w != nullptr && !w->destroying && (w->style & WS_VISIBLE) && (w->style & WS_DISABLED) == 0;
}

// The window that takes over activation from a window that is hidden or destroyed: its owner
// when that can be activated, else the frontmost window that can.
HWND Successor(HWND leaving) {
  Window* w = Find(leaving);
  if (w != nullptr && w->owner != nullptr && Activatable(w->owner)) return w->owner;
  for (HWND h : TopLevelWindows()) {
    if (h != leaving && Activatable(h)) return h;
  }
  return nullptr;
}

}  // namespace

// Whether only topmost windows (for a window that is not topmost) and the window's own owned
// windows lie above it.
bool AtFront(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return true;
  for (HWND h : TopLevelWindows()) {
    if (h == hwnd) return true;
    Window* o = Find(h);
    if (o == nullptr) continue;
    if ((o->exStyle & WS_EX_TOPMOST) && !(w->exStyle & WS_EX_TOPMOST)) continue;
    HWND chain = o->owner;
    bool owned = false;
    while (chain != nullptr && !owned) {
      owned = chain == hwnd;
      Window* c = Find(chain);
      chain = c != nullptr ? c->owner : nullptr;
    }
    if (!owned) return false;
  }
  return true;
}

void OnWindowHidden(HWND hwnd) {
  if (g_focus != nullptr && (g_focus == hwnd || IsChild(hwnd, g_focus))) {
    Window* w = Find(hwnd);
    // A hidden child gives the focus back to nobody; a hidden top-level window passes
    // activation on, and the focus with it.
    if (w != nullptr && !IsTopLevel(*w)) SetFocus(nullptr);
  }
  if (g_active == hwnd) {
    HWND next = Successor(hwnd);
    if (next != nullptr) {
      SetActiveWindow(next);
    } else {
      SetActiveWindow(nullptr);
    }
  }
}

void ForgetInputState(HWND hwnd) {
  if (g_focus == hwnd) g_focus = nullptr;
  if (g_active == hwnd) g_active = nullptr;
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::Window;

HWND GetFocus() {
  return platform::user::g_focus;
}

HWND GetActiveWindow() {
  return platform::user::g_active;
}

HWND GetForegroundWindow() {
  return platform::user::g_active;
}

HWND SetFocus(HWND hwnd) {
  using platform::user::g_focus;
  HWND old = g_focus;
  if (hwnd == nullptr) {
    if (old == nullptr) return nullptr;
    g_focus = nullptr;
    SendMessageW(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (hwnd == old) return old;
  // The focus lives in the active window: its top-level window becomes active first.
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (root != platform::user::g_active) {
    SetActiveWindow(root);
    if (Find(hwnd) == nullptr) return nullptr;
    old = g_focus;
    if (old == hwnd) return old;
  }
  g_focus = hwnd;
  if (old != nullptr && Find(old) != nullptr) {
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  if (g_focus == hwnd && Find(hwnd) != nullptr) {
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND SetActiveWindow(HWND hwnd) {
  using platform::user::g_active;
  HWND old = g_active;
  if (hwnd != nullptr) {
    Window* w = Find(hwnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    hwnd = GetAncestor(hwnd, GA_ROOT);
  }
  if (hwnd == old) return old;
  g_active = hwnd;
  if (old != nullptr && Find(old) != nullptr) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (g_active != hwnd) return old;
  if (hwnd == nullptr) {
    SetFocus(nullptr);
    return old;
  }
  // The newly active window comes to the front of its band.
  Window* w = Find(hwnd);
  if (w != nullptr && (w->style & WS_VISIBLE) && !platform::user::AtFront(hwnd)) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (Find(hwnd) == nullptr || g_active != hwnd) return old;
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  // A focus left in another top-level window does not stay there.
  HWND focus = platform::user::g_focus;
  if (g_active == hwnd && focus != nullptr && focus != hwnd && !IsChild(hwnd, focus)) {
    SetFocus(nullptr);
  }
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (Find(hwnd) == nullptr) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}
