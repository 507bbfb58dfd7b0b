// Windows: the handle table, the window tree, creation and destruction in the platform's order,
// window data (Get/SetWindowLongPtrW), relations and window text.
#include <algorithm>
#include <cstring>
#include <map>

#include "kernel/utf.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/power_broadcast.h"
#include "user/windows.h"

namespace platform::user {
namespace {

// Keeps the live windows in a map from handle to shared record, and their z-order as lists of
// handles, front on top: one list for top-level windows, one in each parent. Calls resolve a
// handle through Find, or through Keep when the record must outlive message handlers. Creation
// enters the window in the map and its list before the hook or any message sees it; destruction
// takes it out after WM_NCDESTROY. Handlers and hooks may destroy windows in between, so a pointer
// from before a message needs a fresh Find after it.
std::map<HWND, std::shared_ptr<Window>>& Table() {
  static std::map<HWND, std::shared_ptr<Window>> table;
  return table;
}

std::vector<HWND>& TopLevels() {
  static std::vector<HWND> list;
  return list;
}

// Window handles are even numbers from 0x10010 upward and never reused, so a stale handle
// stays invalid.
ULONG_PTR g_nextHandle = 0x10010;

// Finds the list through the window's current style and parent, so it must run before either
// changes. A handle that is not in the list is no error.
void Unlink(Window& w) {
  std::vector<HWND>& list = SiblingsOf(w);
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// Where a new window enters its siblings: children at the bottom (so controls keep their
// creation order), top-level windows on top of their band (topmost or not).
void Link(Window& w) {
  if (!IsTopLevel(w)) {
    SiblingsOf(w).push_back(w.handle);
    return;
  }
  std::vector<HWND>& list = TopLevels();
  auto pos = list.begin();
  // A topmost window takes the front. Another passes the topmost ones first: with two topmost
  // windows ahead of a plain one, it enters at index 2, just above the plain one.
  if ((w.exStyle & WS_EX_TOPMOST) == 0) {
    while (pos != list.end() && Find(*pos) != nullptr && (Find(*pos)->exStyle & WS_EX_TOPMOST)) {
      ++pos;
    }
  }
  list.insert(pos, w.handle);
}

// A slot is a whole LONG_PTR that must lie inside the extra bytes: with 16 bytes and 8-byte slots,
// indices 0 to 8 pass and 9 fails. Failure is told by ok, since 0 is also a valid value.
LONG_PTR ReadExtra(const Window& w, int index, bool* ok) {
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w.extra.size()) {
    *ok = false;
    return 0;
  }
  LONG_PTR v = 0;
  // Copied bytewise because an index need not be aligned.
  std::memcpy(&v, w.extra.data() + index, sizeof v);
  *ok = true;
  return v;
}

// Reading the old value also checks the bounds, so a bad index writes nothing.
bool WriteExtra(Window& w, int index, LONG_PTR value, LONG_PTR* old) {
  bool ok = false;
  *old = ReadExtra(w, index, &ok);
  if (!ok) return false;
  std::memcpy(w.extra.data() + index, &value, sizeof value);
  return true;
}

// First pass of destruction: parent before children, with nothing removed yet, so handlers can
// still reach the whole tree. Keep holds the record in case a handler destroys this window.
void SendDestroy(HWND hwnd) {
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) return;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // Children in z-order; the list is copied because handlers may destroy windows.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (Find(child) != nullptr) SendDestroy(child);
  }
}

// Second pass: children go first, while their parent can still be found, and the window itself
// last. With notify false the same removal runs without WM_NCDESTROY, for the whole subtree.
void SendNcDestroyAndFree(HWND hwnd, bool notify = true) {
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) return;
  // Copied because each child removes itself from this list as it is freed.
  std::vector<HWND> children = w->children;
  for (HWND child : children) SendNcDestroyAndFree(child, notify);
  OnWindowDestroyed(hwnd);
  if (notify) SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  // From here Find and Keep deny the window, though its record stays in the table until the end.
  w->destroyed = true;
  Unlink(*w);
  // Must follow Unlink: the power watch stops when the top-level list is found empty.
  if (IsTopLevel(*w)) TopLevelWindowsChanged();
  if (w->parent != nullptr) {
    if (Window* p = Find(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  }
  w->extension.reset();
  Table().erase(hwnd);
}

}  // namespace

// The pointer is borrowed from the table and lasts only as long as the record does; do not carry
// it across a message.
Window* Find(HWND hwnd) {
  auto it = Table().find(hwnd);
  if (it == Table().end() || it->second->destroyed) return nullptr;
  return it->second.get();
}

// Like Find, but shares ownership: the record stays readable after the window is destroyed. It
// does not keep the window alive, so callers still ask Find whether it exists.
std::shared_ptr<Window> Keep(HWND hwnd) {
  auto it = Table().find(hwnd);
  if (it == Table().end() || it->second->destroyed) return nullptr;
  return it->second;
}

// Being a child takes both the style and a parent; with either one lacking the window counts as
// top-level.
bool IsTopLevel(const Window& w) {
  return (w.style & WS_CHILD) == 0 || w.parent == nullptr;
}

const std::vector<HWND>& TopLevelWindows() {
  return TopLevels();
}

// Returns the live list, not a copy, so loops that run handlers must copy it first. A child whose
// parent cannot be found falls back to the top-level list.
std::vector<HWND>& SiblingsOf(const Window& w) {
  if (!IsTopLevel(w)) {
    if (Window* p = Find(w.parent)) return p->children;
  }
  return TopLevels();
}

// Appends each window before its children, front child first, and does not clear the list it is
// given.
void CollectTree(HWND root, std::vector<HWND>* out) {
  Window* w = Find(root);
  if (w == nullptr) return;
  out->push_back(root);
  for (HWND child : w->children) CollectTree(child, out);
}

// A child's rect is relative to its parent's client area, so this and ClientOrigin call each other
// up to the top-level window. With a top-level window at 100,50 and its client area at 8,31 inside
// it, a child at 10,20 lands on screen at 118,101.
RECT ScreenRect(const Window& w) {
  RECT r = w.rect;
  if (!IsTopLevel(w)) {
    if (Window* p = Find(w.parent)) {
      POINT o = ClientOrigin(*p);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

POINT ClientOrigin(const Window& w) {
  RECT r = ScreenRect(w);
  return POINT{r.left + w.client.left, r.top + w.client.top};
}

// One hidden ancestor hides the window. The climb ends at the top-level window, so owners do not
// count.
bool IsShown(const Window& w) {
  const Window* cur = &w;
  while (cur != nullptr) {
    if ((cur->style & WS_VISIBLE) == 0) return false;
    if (IsTopLevel(*cur)) return true;
    cur = Find(cur->parent);
  }
  return false;
}

// Runs before WM_NCDESTROY while the window can still be found, so its earlier timers are already
// gone when that handler runs.
void OnWindowDestroyed(HWND hwnd) {
  ForgetInputState(hwnd);
  ForgetPointerState(hwnd);
  KillWindowTimers(hwnd);
  DropQueuedMessages(hwnd);
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::Keep;
using platform::user::Window;

// Returns null on failure, whether from bad arguments, a hook's veto, a refused message or a
// handler that destroyed the window. The shared pointer keeps the record readable throughout; the
// repeated Find checks tell whether the window still exists.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  using namespace platform::user;
  std::shared_ptr<WindowClass> cls = FindClass(className, instance);
  if (cls == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  HWND owner = nullptr;
  // A message-only parent is treated as no parent, so such a window joins the ordinary top-level
  // list, and with WS_CHILD it is refused below.
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (parent != nullptr && Find(parent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) != 0) {
    if (parent == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else if (parent != nullptr) {
    // A top-level window's "parent" argument names its owner: the top-level window that
    // holds the given one.
    owner = GetAncestor(parent, GA_ROOT);
    parent = nullptr;
  }
  // An overlapped window always has a caption and clips its siblings.
  if ((style & (WS_CHILD | WS_POPUP)) == 0) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // A default x discards the given y too, and a default width the given height.
  if (x == CW_USEDEFAULT) x = 0, y = 0;
  if (width == CW_USEDEFAULT) width = 0, height = 0;

  auto w = std::make_shared<Window>();
  w->handle = reinterpret_cast<HWND>(platform::user::g_nextHandle);
  platform::user::g_nextHandle += 2;
  w->windowClass = cls;
  w->proc = cls->proc;
  // Visibility is held back until ShowWindow at the end, so the window stays hidden during the
  // creation messages. The CREATESTRUCTW still carries the style asked for.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->instance = instance;
  // For a child the menu argument carries its control id, which GetDlgItem searches for.
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  w->extra.assign(static_cast<std::size_t>(cls->windowExtra), 0);
  w->rect = RECT{x, y, x + width, y + height};
  HWND hwnd = w->handle;
  platform::user::Table()[hwnd] = w;
  platform::user::Link(*w);
  // An owned window enters above its owner even when the owner is topmost.
  if (owner != nullptr && Find(owner) != nullptr && (Find(owner)->exStyle & WS_EX_TOPMOST)) {
    w->exStyle |= WS_EX_TOPMOST;
    // Linked again because the new style changes its band: it moves from below the topmost windows
    // to the very front, above the owner.
    platform::user::Unlink(*w);
    platform::user::Link(*w);
  }
  // Called once the list is settled, so the unlinking above cannot stop and restart the power
  // watch.
  if (platform::user::IsTopLevel(*w)) platform::user::TopLevelWindowsChanged();

  // One structure serves the hook, WM_NCCREATE and WM_CREATE. Its parent field holds the owner for
  // a top-level window.
  CREATESTRUCTW cs{param,
                   instance,
                   menu,
                   (style & WS_CHILD) ? parent : owner,
                   height,
                   width,
                   y,
                   x,
                   static_cast<LONG>(style),
                   windowName,
                   className,
                   exStyle};
  // The CBT hook sees the window first: this is where a framework attaches its object.
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  if (CallCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                   reinterpret_cast<LPARAM>(&cbt)) != 0) {
    // A vetoed window has seen no message; it goes without any.
    platform::user::SendNcDestroyAndFree(hwnd, false);
    return nullptr;
  }
  // A hook may let the creation pass and yet have destroyed the window.
  if (Find(hwnd) == nullptr) return nullptr;

  if (SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
    platform::user::SendNcDestroyAndFree(hwnd);
    return nullptr;
  }
  if (Find(hwnd) == nullptr) return nullptr;
  // The client area follows from the frame the window procedure reports.
  RECT client = w->rect;
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (Find(hwnd) == nullptr) return nullptr;
  // Stored relative to the window's corner, so moving the window leaves it valid: a window at
  // 100,50 whose reported client area starts at 108,81 keeps 8,31.
  w->client = RECT{client.left - w->rect.left, client.top - w->rect.top,
                   client.right - w->rect.left, client.bottom - w->rect.top};

  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // A creation that answers -1 fails: the window is destroyed the ordinary way.
    DestroyWindow(hwnd);
    // Set after the destruction, whose handlers could otherwise overwrite it.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Find(hwnd) == nullptr) return nullptr;
  w->inCreation = false;
  // The first size and position reach the window right after its creation.
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (Find(hwnd) == nullptr) return nullptr;
  // The client corner in the coordinates of rect: the screen's for a top-level window, the
  // parent's client area for a child.
  POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (Find(hwnd) == nullptr) return nullptr;
  if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
    if (Find(hwnd) == nullptr) return nullptr;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  using namespace platform::user;
  std::shared_ptr<Window> w = Keep(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A handler may call this again for a window already on its way out; the outer call finishes the
  // work.
  if (w->destroying) return TRUE;
  if (CallCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0) != 0) return FALSE;
  // Set only after the hook agreed, so a vetoed window can be destroyed later.
  w->destroying = true;
  // A shown window is hidden first, which moves activation and focus elsewhere.
  if (w->style & WS_VISIBLE) {
    // The active window is hidden without SWP_NOACTIVATE, so that activation can move on; hiding
    // another one leaves activation alone.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (GetActiveWindow() == hwnd ? 0 : SWP_NOACTIVATE));
  }
  OnWindowHidden(hwnd);
  // Owned windows go before their owner.
  if (IsTopLevel(*w)) {
    // Gathered first because each destruction changes the list being walked.
    std::vector<HWND> owned;
    for (HWND top : TopLevelWindows()) {
      Window* o = Find(top);
      if (o != nullptr && o->owner == hwnd) owned.push_back(top);
    }
    for (HWND o : owned) DestroyWindow(o);
  }
  // WM_DESTROY to the window, then to its children; WM_NCDESTROY to the children, then last
  // to the window itself.
  SendDestroy(hwnd);
  SendNcDestroyAndFree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return Find(hwnd) != nullptr ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // One index serves both relations: the parent of a child, or else the owner.
      return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Goes through LONG, so the sign is extended: with a 64-bit LONG_PTR, a style with WS_POPUP
      // set comes back negative.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // Other indices address the class's extra bytes. Negative ones not handled above fail there too.
  bool ok = false;
  LONG_PTR v = platform::user::ReadExtra(*w, index, &ok);
  if (!ok) SetLastError(ERROR_INVALID_INDEX);
  return v;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // Refused, because messages would have no procedure to go to.
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // For a top-level window this changes the owner.
      if (platform::user::IsTopLevel(*w)) {
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        return old;
      }
      return reinterpret_cast<LONG_PTR>(w->parent);
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
      // Handlers of WM_STYLECHANGING get this by pointer and may edit styleNew; the edited value
      // is the one stored.
      STYLESTRUCT ss{field, static_cast<DWORD>(value)};
      old = static_cast<LONG_PTR>(static_cast<LONG>(field));
      SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&ss));
      // The handler may have destroyed the window, so the field is reached again through a fresh
      // lookup, never through the earlier reference.
      if ((w = Find(hwnd)) == nullptr) return old;
      DWORD& target = index == GWL_STYLE ? w->style : w->exStyle;
      if (index == GWL_STYLE) {
        // WS_CHILD cannot be switched by a style change alone.
        ss.styleNew = (ss.styleNew & ~WS_CHILD) | (target & WS_CHILD);
      }
      target = ss.styleNew;
      SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default:
      break;
  }
  if (!platform::user::WriteExtra(*w, index, value, &old)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return old;
}

LONG GetWindowLongW(HWND hwnd, int index) {
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child's parent; for a top-level window, its owner when it is a popup.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (w == nullptr || (newParent != nullptr && Find(newParent) == nullptr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = w->parent;
  // The screen place and the unlinking both depend on the old parent, so they come before the
  // parent changes.
  RECT screen = platform::user::ScreenRect(*w);
  platform::user::Unlink(*w);
  w->parent = newParent;
  if (newParent == nullptr) w->style &= ~WS_CHILD;
  if (newParent != nullptr) {
    // Enters at the front, above its new siblings, unlike a newly created child, which enters at
    // the bottom.
    Find(newParent)->children.insert(Find(newParent)->children.begin(), child);
    POINT o = platform::user::ClientOrigin(*Find(newParent));
    // Keeps a child's place on screen: at screen x 300 under a client area starting at 200, its
    // new left is 100.
    OffsetRect(&screen, -o.x, -o.y);
  } else {
    platform::user::TopLevels().insert(platform::user::TopLevels().begin(), child);
  }
  platform::user::TopLevelWindowsChanged();
  w->rect = screen;
  return old;
}

// The lists run from top to bottom, so GW_HWNDNEXT is the window just below and GW_HWNDPREV the
// one just above; null at either end.
HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  const std::vector<HWND>& list = platform::user::SiblingsOf(*w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST:
      return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT:
      return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == list.begin() || it == list.end()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  switch (relation) {
    case GA_PARENT:
      return platform::user::IsTopLevel(*w) ? GetDesktopWindow() : w->parent;
    case GA_ROOT:
      while (!platform::user::IsTopLevel(*w)) w = Find(w->parent);
      return w->handle;
    case GA_ROOTOWNER: {
      HWND root = GetAncestor(hwnd, GA_ROOT);
      // Follows owners as far as they go: for a button in a dialog owned by a main window, GA_ROOT
      // gives the dialog and this the main window.
      while (Window* r = Find(root)) {
        if (r->owner == nullptr) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) {
    const auto& tops = platform::user::TopLevelWindows();
    return tops.empty() ? nullptr : tops.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// Holds at any depth, but a window is not its own child, and ownership does not count.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && !platform::user::IsTopLevel(*w)) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

// The desktop is not a window of this stand-in; a fixed handle stands for it.
HWND GetDesktopWindow() {
  // Lies below the first handle given out, 0x10010, so it never names a table entry and Find
  // returns null for it.
  return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10000));
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

// Searches direct children only, front first, so of several with one id the topmost is returned.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child : w->children) {
    Window* c = Find(child);
    if (c != nullptr && static_cast<int>(c->id) == id) return child;
  }
  return nullptr;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
  if (Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (text == nullptr || maxCount <= 0) return 0;
  // Leaves an empty string in the buffer if the window procedure writes nothing.
  text[0] = 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) {
    // Without the item GetWindowTextW never runs, so the buffer is emptied here.
    if (text != nullptr && maxCount > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(item, text, maxCount));
}
