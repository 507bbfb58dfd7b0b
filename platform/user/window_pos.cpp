// Window geometry and visibility: SetWindowPos with its messages, z-order bands (topmost
// windows first, owned windows kept above their owner), ShowWindow, MoveWindow, enabling, and
// the coordinate conversions.
#include <algorithm>

#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

bool IsTopmost(HWND h) {
  // A handle that names no live window counts as not topmost, so callers can test list entries
  // without looking them up first.
  Window* w = Find(h);
  return w != nullptr && (w->exStyle & WS_EX_TOPMOST) != 0;
}

// Windows owned by `owner`, directly or through other owned windows, in z-order.
void CollectOwned(HWND owner, const std::vector<HWND>& list, std::vector<HWND>* out) {
  for (HWND h : list) {
    Window* w = Find(h);
    // The search of the result keeps a window from being added twice, and also ends the recursion
    // if ownership ever ran in a circle.
    if (w != nullptr && w->owner == owner && std::find(out->begin(), out->end(), h) == out->end()) {
      out->push_back(h);
      CollectOwned(h, list, out);
    }
  }
}

// Keeps the top-level list in its bands: owned windows directly above their owner (and
// topmost with a topmost owner), and topmost windows before all others.
void KeepOwnedAbove(HWND moved) {
  // The list is edited in place through the const accessor. Each erase or insert can invalidate
  // iterators, which is why positions are searched for again after every change.
  std::vector<HWND>& list = const_cast<std::vector<HWND>&>(TopLevelWindows());
  std::vector<HWND> owned;
  CollectOwned(moved, list, &owned);
  if (!owned.empty()) {
    bool topmost = IsTopmost(moved);
    for (HWND h : owned) {
      // The owned windows are all taken out first and then put back as one block in front of the
      // moved window. With P owned by M, the list [M, X, P] becomes [M, X] and then [P, M, X].
      list.erase(std::remove(list.begin(), list.end(), h), list.end());
      // The style bit has to be set here, since the partition at the end sorts by that bit alone
      // and would otherwise part the owned window from its topmost owner.
      if (topmost) Find(h)->exStyle |= WS_EX_TOPMOST;
    }
    auto at = std::find(list.begin(), list.end(), moved);
    list.insert(at, owned.begin(), owned.end());
  }
  // An owned window moved on its own must not fall below its owner.
  Window* w = Find(moved);
  if (w != nullptr && w->owner != nullptr) {
    auto self = std::find(list.begin(), list.end(), moved);
    auto owner = std::find(list.begin(), list.end(), w->owner);
    // The list runs front to back, so an owner at a smaller position covers the window it owns.
    // The window is then moved to the place directly in front of its owner.
    if (owner != list.end() && owner < self) {
      list.erase(self);
      owner = std::find(list.begin(), list.end(), w->owner);
      list.insert(owner, moved);
      if (IsTopmost(w->owner)) w->exStyle |= WS_EX_TOPMOST;
    }
  }
  // Stability matters: the order within each band must survive. With only T topmost, [A, T, B]
  // becomes [T, A, B].
  std::stable_partition(list.begin(), list.end(), [](HWND h) { return IsTopmost(h); });
}

void ApplyZOrder(Window& w, HWND after) {
  std::vector<HWND>& list = SiblingsOf(w);
  // The window leaves the list before its new place is computed, so it can't be positioned
  // relative to itself; naming itself as `after` ends in the not-found case, at the front.
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  bool top = IsTopLevel(w);
  if (top) {
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    // HWND_TOP, or another window as `after`, leaves the topmost bit as it was at this step. Child
    // windows never have it changed here.
    if (after == HWND_NOTOPMOST || after == HWND_BOTTOM) w.exStyle &= ~WS_EX_TOPMOST;
  }
  auto pos = list.begin();
  if (after == HWND_BOTTOM) {
    pos = list.end();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = list.begin();
    // A window that is not topmost stops behind the topmost band: in [T1, T2, A] it goes in just
    // before A.
    if (top && (w.exStyle & WS_EX_TOPMOST) == 0) {
      while (pos != list.end() && IsTopmost(*pos)) ++pos;
    }
  } else {
    pos = std::find(list.begin(), list.end(), after);
    // The window goes directly behind `after`, or to the front if `after` is not among its
    // siblings.
    pos = pos == list.end() ? list.begin() : pos + 1;
  }
  list.insert(pos, w.handle);
  if (top) KeepOwnedAbove(w.handle);
}

// Whether the active window is owned by `owner`, directly or through other owned windows.
bool OwnsActiveWindow(HWND owner) {
  HWND active = GetActiveWindow();
  // The walk climbs owner links from the active window, and the depth limit ends it should the
  // links form a loop. The active window itself does not count as its own owned window.
  for (int depth = 0; active != nullptr && depth < 64; ++depth) {
    Window* w = Find(active);
    if (w == nullptr) return false;
    if (w->owner == owner) return true;
    active = w->owner;
  }
  return false;
}

}  // namespace

void InvalidateTree(HWND hwnd, bool erase) {
  std::vector<HWND> tree;
  CollectTree(hwnd, &tree);
  for (HWND h : tree) {
    Window* w = Find(h);
    if (w == nullptr) continue;
    w->needsPaint = true;
    // An erase already pending is kept even when this call asks for none.
    w->needsErase = w->needsErase || erase;
    w->updateRect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  }
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::Keep;
using platform::user::Window;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  using namespace platform::user;
  // The messages sent below can destroy the window. The shared pointer keeps its memory valid, and
  // `destroyed` is tested after those sends before work continues.
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // A request to show a visible window or hide a hidden one is dropped here, so the later steps
  // that test these flags run only on a real change.
  if (wasVisible) flags &= ~SWP_SHOWWINDOW;
  if (!wasVisible) flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // Ignored coordinates are replaced by the current ones, so the WM_WINDOWPOSCHANGING handler sees
  // true geometry rather than the caller's filler zeros.
  if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
  if (flags & SWP_NOSIZE)
    wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->destroyed) return FALSE;
  }
  // The handler may have edited the structure, so flags, position, size and z-order are taken from
  // it from here on.
  flags = wp.flags;
  RECT old = w->rect;
  RECT oldClient = w->client;
  RECT next{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  // The flags are applied again in case the handler changed a position or size that is to be kept.
  // If the old left edge is 10 and the new one 30, the rectangle shifts back by 20.
  if (flags & SWP_NOMOVE) OffsetRect(&next, old.left - next.left, old.top - next.top);
  if (flags & SWP_NOSIZE) {
    next.right = next.left + (old.right - old.left);
    next.bottom = next.top + (old.bottom - old.top);
  }
  bool sized = (next.right - next.left) != (old.right - old.left) ||
               (next.bottom - next.top) != (old.bottom - old.top);
  w->rect = next;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    // The window procedure receives the window rectangle and shrinks it to the client area in the
    // same coordinates. Subtracting the window's corner makes it relative: a window at (100, 50)
    // with a client corner at (108, 80) stores (8, 30).
    RECT client = next;
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    if (w->destroyed) return FALSE;
    w->client = RECT{client.left - next.left, client.top - next.top, client.right - next.left,
                     client.bottom - next.top};
  }
  if ((flags & SWP_NOZORDER) == 0) ApplyZOrder(*w, wp.hwndInsertAfter);
  // Visibility changes before the repaint and activation tests below, because both read
  // WS_VISIBLE.
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;

  POINT oldOrigin{old.left + oldClient.left, old.top + oldClient.top};
  POINT newOrigin{next.left + w->client.left, next.top + w->client.top};
  UINT done = flags;
  // Origins are compared in the parent's or screen coordinates, so a frame change that shifts the
  // client area counts as a move even if the window rectangle stayed put.
  if (oldOrigin.x == newOrigin.x && oldOrigin.y == newOrigin.y) done |= SWP_NOCLIENTMOVE;
  if ((oldClient.right - oldClient.left) == (w->client.right - w->client.left) &&
      (oldClient.bottom - oldClient.top) == (w->client.bottom - w->client.top)) {
    done |= SWP_NOCLIENTSIZE;
  }
  // Only showing the window or resizing its client area while it is shown invalidates the tree; a
  // plain move queues no repaint.
  if ((flags & SWP_NOREDRAW) == 0 &&
      ((flags & SWP_SHOWWINDOW) || ((done & SWP_NOCLIENTSIZE) == 0 && IsShown(*w)))) {
    InvalidateTree(hwnd, true);
  }
  // A top-level window that is shown or brought forward becomes the active window, unless
  // asked not to.
  if ((flags & SWP_NOACTIVATE) == 0 && IsTopLevel(*w) && (w->style & WS_VISIBLE) &&
      ((flags & SWP_SHOWWINDOW) || (flags & SWP_NOZORDER) == 0)) {
    SetActiveWindow(hwnd);
    // The new position is already in effect, so destruction from here on still reports success,
    // unlike the earlier exits.
    if (w->destroyed) return TRUE;
  }
  WINDOWPOS changed{hwnd,     wp.hwndInsertAfter,     next.left,
                    next.top, next.right - next.left, next.bottom - next.top,
                    done};
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  if (w->destroyed) return TRUE;
  // Activation and focus move away only after the window is marked hidden and has been told of the
  // change.
  if (flags & SWP_HIDEWINDOW) OnWindowHidden(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command) {
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The return value in the normal course is the previous visibility, not success, so showing a
  // hidden window gives FALSE.
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = !platform::user::IsTopLevel(*w);
  if (command == SW_HIDE) {
    // Hiding a window that is already hidden sends no messages.
    if (!wasVisible) return FALSE;
    SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (w->destroyed) return TRUE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  bool activate = !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                  command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE &&
                  (w->exStyle & WS_EX_NOACTIVATE) == 0;
  // An owner shown while a window it owns is the active one leaves the activation (and the
  // keyboard) with that window, as the owner's last active popup (uncertain; a window that
  // creates and shows its owned window while it is itself being created, and is shown only
  // afterwards, relies on it to keep the keyboard in the owned window).
  if (activate && !wasVisible && platform::user::OwnsActiveWindow(hwnd)) activate = false;
  // A window already visible gets no WM_SHOWWINDOW and no position change; at most it becomes
  // active.
  if (wasVisible) {
    if (activate && GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
    return TRUE;
  }
  SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if (w->destroyed) return FALSE;
  SetWindowPos(
      hwnd, nullptr, 0, 0, 0, 0,
      SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w != nullptr && platform::user::IsShown(*w)) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w != nullptr && (w->style & WS_DISABLED) == 0) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The result is the earlier state. Asking for the state the window already has sends nothing.
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // A window that is disabled loses the focus and the capture it holds.
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    // Focus on a descendant is dropped as well, since a disabled parent shuts off its whole tree.
    // The disabled bit is already set when the focus messages run.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w != nullptr && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w != nullptr && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // Without SWP_NOACTIVATE, raising a visible top-level window also makes it active.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = platform::user::ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = platform::user::ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Find(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = platform::user::ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null window stands for the screen, whose origin is (0, 0).
  POINT a{0, 0};
  POINT b{0, 0};
  if (from != nullptr) {
    Window* w = Find(from);
    if (w == nullptr) return 0;
    a = platform::user::ClientOrigin(*w);
  }
  if (to != nullptr) {
    Window* w = Find(to);
    if (w == nullptr) return 0;
    b = platform::user::ClientOrigin(*w);
  }
  // With client origins (100, 50) and (30, 20) the offsets are 70 and 30, so the point (5, 5)
  // becomes (75, 35).
  int dx = a.x - b.x;
  int dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The horizontal offset goes in the low word and the vertical one in the high word, each cut to
  // 16 bits, so -1 is packed as 0xFFFF. Zero can mean an unknown window or equal origins.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  Window* p = Find(parent);
  if (p == nullptr) return nullptr;
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  // PtInRect leaves out the right and bottom edges, so in a client area 100 wide x = 99 is inside
  // and x = 100 gives null.
  if (!PtInRect(&client, point)) return nullptr;
  // Children are stored front first, so the first hit is the uppermost one. Their rectangles are
  // already in the parent's client coordinates, and only direct children are tested.
  for (HWND child : p->children) {
    Window* c = Find(child);
    if (c != nullptr && PtInRect(&c->rect, point)) return child;
  }
  return parent;
}
