// The X11 display's windows: one X window a shown top-level window, with a server-side pixmap
// of its pixels as its background; creating and destroying them, new pixels (Present), what the
// window manager is told of them (title, owner, size, decorations, state, opacity), their
// shapes, their stacking and their mapping.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/window_styles.h"

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform::x11 {
namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Which windows the window manager manages, by the rule ports of Win32 to X11 follow: an owned
// popup without a caption or a sizing frame that does not ask for a taskbar button (a drop-down,
// a tooltip, a dialog laid exactly over its owner) belongs to its owner and is the program's to
// place: it is override-redirect, so that no window manager places, decorates or restacks it on
// its own. Every other top-level window is managed: the window manager knows it for stacking
// (above the others when topmost), focus, the taskbar and its close.
bool IsUnmanaged(const TopLevelInfo& info) {
  return info.owner != nullptr && (info.style & WS_POPUP) != 0 &&
         (info.style & WS_CAPTION) != WS_CAPTION && (info.style & WS_THICKFRAME) == 0 &&
         (info.exStyle & WS_EX_APPWINDOW) == 0;
}

}  // namespace

X11Display::Shown* X11Display::ByWindow(XWindow window) {
  for (auto& [hwnd, s] : m_shown) {
    if (s.window == window) return &s;
  }
  return nullptr;
}

Visual* X11Display::VisualOf(bool argb) const {
  return argb ? m_argbVisual : DefaultVisual(m_x, m_screen);
}

int X11Display::DepthOf(bool argb) const {
  return argb ? 32 : DefaultDepth(m_x, m_screen);
}

// The window's pixmap (and its GC) at this size, in place of any it had.
void X11Display::MakePixmap(Shown& s, int width, int height) {
  if (s.gc != nullptr) XFreeGC(m_x, s.gc);
  if (s.pixmap != 0) XFreePixmap(m_x, s.pixmap);
  s.pixmap = XCreatePixmap(m_x, m_root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           static_cast<unsigned>(DepthOf(s.argb)));
  s.gc = XCreateGC(m_x, s.pixmap, 0, nullptr);
  s.width = width;
  s.height = height;
}

// Pixels into the window's pixmap at `area` (window coordinates), `first` being the area's
// top-left pixel, and the area shown anew.
void X11Display::PutPixels(Shown& s, const BYTE* first, std::ptrdiff_t stride, const RECT& area) {
  WritePixmap(s, first, stride, area);
  ShowArea(s, area);
}

// Pixels into the window's pixmap at `area`, not yet shown.
void X11Display::WritePixmap(Shown& s, const BYTE* first, std::ptrdiff_t stride, const RECT& area) {
  if (area.left >= area.right || area.top >= area.bottom) return;
  const auto width = static_cast<unsigned>(area.right - area.left);
  const auto height = static_cast<unsigned>(area.bottom - area.top);
  // The premultiplied blue-green-red-alpha bytes are X's 32-bit pixels in LSB-first order; for a
  // 24-bit visual the alpha byte is padding.
  XImage* image = XCreateImage(m_x, VisualOf(s.argb), static_cast<unsigned>(DepthOf(s.argb)),
                               ZPixmap, 0, const_cast<char*>(reinterpret_cast<const char*>(first)),
                               width, height, 32, static_cast<int>(stride));
  if (image != nullptr) {
    image->byte_order = LSBFirst;
    XPutImage(m_x, s.pixmap, s.gc, image, 0, 0, area.left, area.top, width, height);
    image->data = nullptr;  // the caller's pixels
    XDestroyImage(image);
  }
}

// The background pixmap changed at `area`: the window shows that part anew.
void X11Display::ShowArea(Shown& s, const RECT& area) {
  if (area.left >= area.right || area.top >= area.bottom) return;
  XClearArea(m_x, s.window, area.left, area.top, static_cast<unsigned>(area.right - area.left),
             static_cast<unsigned>(area.bottom - area.top), False);
}

void X11Display::Create(Shown& s, int width, int height, bool argb) {
  Destroy(s);
  s.argb = argb;
  MakePixmap(s, width, height);
  XSetWindowAttributes a{};
  a.background_pixmap = s.pixmap;
  a.border_pixel = 0;
  a.colormap = argb ? m_argbColormap : DefaultColormap(m_x, m_screen);
  a.bit_gravity = NorthWestGravity;
  a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                 FocusChangeMask;
  s.unmanaged = IsUnmanaged(s.info);
  a.override_redirect = s.unmanaged ? True : False;
  s.window = XCreateWindow(
      m_x, m_root, s.info.rect.left, s.info.rect.top, static_cast<unsigned>(width),
      static_cast<unsigned>(height), 0, DepthOf(argb), InputOutput, VisualOf(argb),
      CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask | CWOverrideRedirect,
      &a);
  s.mapped = false;
  s.asked.clear();
  s.askedAgain = false;
  s.placedAt.reset();
  s.viewable = false;
  s.grabbing = false;

  // What stays for the window's life: its class, its protocols and its process.
  std::string name = program_invocation_short_name;
  std::string className = name;
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(className[0]));
  XClassHint hint{name.data(), className.data()};
  XSetClassHint(m_x, s.window, &hint);
  XSetWMProtocols(m_x, s.window, &m_atoms[kWmDeleteWindow], 1);
  const long pid = ::getpid();
  XChangeProperty(m_x, s.window, m_atoms[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  ApplyInfo(s, nullptr);
  // Windows it owns that reached the server first are transient for it from now on.
  for (auto& [hwnd, owned] : m_shown) {
    if (owned.info.owner == s.info.window && owned.window != 0) {
      XSetTransientForHint(m_x, owned.window, s.window);
    }
  }
}

void X11Display::Destroy(Shown& s) {
  if (s.window != 0) XDestroyWindow(m_x, s.window);
  if (s.gc != nullptr) XFreeGC(m_x, s.gc);
  if (s.pixmap != 0) XFreePixmap(m_x, s.pixmap);
  s.window = 0;
  s.gc = nullptr;
  s.pixmap = 0;
}

// The icon as _NET_WM_ICON wants it: width, height, then one straight-alpha ARGB value a pixel,
// each in a long; empty for none. Every window of the program has the same icon, so the last
// one converted is kept.
const std::vector<long>& X11Display::NetWmIcon(const std::shared_ptr<const IconImage>& icon) {
  if (icon == m_iconImage) return m_icon;
  m_iconImage = icon;
  m_icon.clear();
  if (icon == nullptr) return m_icon;
  m_icon.reserve(2 + icon->bgra.size() / 4);
  m_icon.push_back(icon->width);
  m_icon.push_back(icon->height);
  for (std::size_t i = 0; i + 3 < icon->bgra.size(); i += 4) {
    const BYTE* p = icon->bgra.data() + i;
    m_icon.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 |
                                       static_cast<unsigned long>(p[2]) << 16 |
                                       static_cast<unsigned long>(p[1]) << 8 | p[0]));
  }
  return m_icon;
}

// Title, icon, owner, position, decorations and window-manager state from the window system's
// view; `before` is what was applied last (null for a new X window).
void X11Display::ApplyInfo(Shown& s, const TopLevelInfo* before) {
  const TopLevelInfo& info = s.info;
  if (before == nullptr || before->title != info.title) {
    const std::string title = Utf16ToUtf8(info.title);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(m_x, s.window, m_atoms[kNetWmName], m_atoms[kUtf8String], 8, PropModeReplace,
                    bytes, length);
    XChangeProperty(m_x, s.window, XA_WM_NAME, m_atoms[kUtf8String], 8, PropModeReplace, bytes,
                    length);
  }
  if (before == nullptr || before->icon != info.icon) {
    const std::vector<long>& icon = NetWmIcon(info.icon);
    if (!icon.empty()) {
      XChangeProperty(m_x, s.window, m_atoms[kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(icon.data()),
                      static_cast<int>(icon.size()));
    } else if (before != nullptr) {
      XDeleteProperty(m_x, s.window, m_atoms[kNetWmIcon]);
    }
  }
  if (before == nullptr || before->owner != info.owner) {
    auto owner = m_shown.find(info.owner);
    if (owner != m_shown.end() && owner->second.window != 0) {
      XSetTransientForHint(m_x, s.window, owner->second.window);
    } else if (before != nullptr) {
      XDeleteProperty(m_x, s.window, XA_WM_TRANSIENT_FOR);
    }
  }
  if (before == nullptr || before->style != info.style) {
    // _MOTIF_WM_HINTS: flags (2: decorations given), functions, decorations, input mode, status.
    const long motif[5] = {2, 0, (info.style & WS_CAPTION) == WS_CAPTION ? 1 : 0, 0, 0};
    XChangeProperty(m_x, s.window, m_atoms[kMotifWmHints], m_atoms[kMotifWmHints], 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(motif), 5);
  }
  if (before != nullptr && !s.mapped && IsUnmanaged(info) != s.unmanaged) {
    // A window manager looks at this only when the window is mapped.
    s.unmanaged = IsUnmanaged(info);
    XSetWindowAttributes a{};
    a.override_redirect = s.unmanaged ? True : False;
    XChangeWindowAttributes(m_x, s.window, CWOverrideRedirect, &a);
  }
  const int width = info.rect.right - info.rect.left;
  const int height = info.rect.bottom - info.rect.top;
  if (before == nullptr || !SameRect(before->rect, info.rect)) {
    // The window system places the window: the position is the program's own, the size fixed.
    XSizeHints size{};
    size.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    size.x = info.rect.left;
    size.y = info.rect.top;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = height;
    XSetWMNormalHints(m_x, s.window, &size);
    // The window system following the window manager's own placement: the window stands there
    // already, and asking for it again would tell the window manager that the program chose a
    // place it did not.
    const bool followed = before != nullptr && s.placedAt.has_value() &&
                          info.rect.left == s.placedAt->x && info.rect.top == s.placedAt->y &&
                          width == before->rect.right - before->rect.left &&
                          height == before->rect.bottom - before->rect.top;
    if (before != nullptr) {
      // A blend is for one place: what lies beneath the new place is read before the window
      // covers it, and the blend is put once the window stands there.
      const bool reblend =
          Blends(s) && !s.own.empty() &&
          (before->rect.left != info.rect.left || before->rect.top != info.rect.top);
      if (reblend) ReadBeneath(s, POINT{info.rect.left, info.rect.top});
      if (!followed) {
        XMoveResizeWindow(m_x, s.window, info.rect.left, info.rect.top,
                          static_cast<unsigned>(std::max(width, 1)),
                          static_cast<unsigned>(std::max(height, 1)));
        AskedFor(s, POINT{info.rect.left, info.rect.top});
      }
      if (reblend) PutBlend(s, RECT{0, 0, s.width, s.height});
    }
  }
  if (before == nullptr || before->topmost != info.topmost ||
      (before->exStyle & WS_EX_APPWINDOW) != (info.exStyle & WS_EX_APPWINDOW)) {
    ApplyState(s);
  }
  if (info.active && (before == nullptr || !before->active)) Focus(s);
  ApplyGrab(s);
}

// _NET_WM_STATE: above the others when topmost, off the taskbar unless WS_EX_APPWINDOW. Before
// the window is mapped the property speaks; afterwards the window manager is asked.
void X11Display::ApplyState(Shown& s) {
  const bool above = s.info.topmost;
  const bool skipTaskbar = (s.info.exStyle & WS_EX_APPWINDOW) == 0;
  std::vector<Atom> state;
  if (above) state.push_back(m_atoms[kNetWmStateAbove]);
  if (skipTaskbar) state.push_back(m_atoms[kNetWmStateSkipTaskbar]);
  XChangeProperty(m_x, s.window, m_atoms[kNetWmState], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state.data()),
                  static_cast<int>(state.size()));
  if (!s.viewable) return;
  const std::pair<Atom, bool> changes[] = {{m_atoms[kNetWmStateAbove], above},
                                           {m_atoms[kNetWmStateSkipTaskbar], skipTaskbar}};
  for (const auto& [atom, on] : changes) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = m_atoms[kNetWmState];
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    e.xclient.data.l[1] = static_cast<long>(atom);
    e.xclient.data.l[3] = 1;  // asked by a normal application
    XSendEvent(m_x, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  }
}

// Without a window manager the focus would follow the pointer: the active window takes it.
// With one, an unmanaged window gets it no other way.
void X11Display::Focus(Shown& s) {
  if (s.viewable) XSetInputFocus(m_x, s.window, RevertToParent, CurrentTime);
}

// The child of the root that holds `window`: the window itself, or the frame a reparenting
// window manager put it in.
XWindow X11Display::TopOfTree(XWindow window) {
  for (;;) {
    XWindow root = 0;
    XWindow parent = 0;
    XWindow* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(m_x, window, &root, &parent, &children, &count) == 0) return window;
    if (children != nullptr) XFree(children);
    if (parent == 0 || parent == m_root) return window;
    window = parent;
  }
}

// An unmanaged window stands directly above its owner, wherever the window manager stacked the
// owner (raising it on a click, say); no window manager would restack it.
void X11Display::KeepAboveOwner(Shown& s) {
  if (!s.unmanaged || !s.viewable) return;
  auto owner = m_shown.find(s.info.owner);
  if (owner == m_shown.end() || owner->second.window == 0 || !owner->second.viewable) return;
  XWindowChanges changes{};
  changes.sibling = TopOfTree(owner->second.window);
  changes.stack_mode = Above;
  XConfigureWindow(m_x, s.window, CWSibling | CWStackMode, &changes);
}

void X11Display::KeepOwnedAbove() {
  for (auto& [hwnd, s] : m_shown) KeepAboveOwner(s);
}

// A place the program asked for a managed window, remembered until the window manager is seen
// to carry it out (moves asked in a row, as in a drag, are carried out one after the other),
// so that a place on the way is not taken for the window manager's own.
void X11Display::AskedFor(Shown& s, POINT at) {
  if (s.unmanaged) return;
  constexpr std::size_t kMaxAsked = 64;
  if (s.asked.size() == kMaxAsked) s.asked.erase(s.asked.begin());
  s.asked.push_back(at);
  s.askedAt = std::chrono::steady_clock::now();
}

// Where a window manager shows a managed window elsewhere than the program asked, the window is
// reported there, so that the window system moves it and what rides on it: the popup stays in
// one piece, and the window system's rectangles stay what the screen shows. The first time, the
// display also asks once more for the program's place: Weston's XWayland shows a new window at
// a place of its own and carries out a place asked again once it has settled the window (asked
// too early, it does nothing); when it does, the window follows it back.
void X11Display::FollowManager(Shown& s, std::vector<InputEvent>* out) {
  if (s.unmanaged || !s.viewable) return;
  POINT at{0, 0};
  XWindow child = 0;
  if (XTranslateCoordinates(m_x, s.window, m_root, 0, 0, &at.x, &at.y, &child) == 0) return;
  const auto same = [&](POINT p) { return p.x == at.x && p.y == at.y; };
  if (same(POINT{s.info.rect.left, s.info.rect.top})) {
    s.asked.clear();
    return;
  }
  const auto report = [&] {
    s.placedAt = at;
    InputEvent placed;
    placed.kind = InputEvent::Kind::kPlaced;
    placed.window = s.info.window;
    placed.at = at;
    out->push_back(placed);
  };
  // A place asked for on the way to the latest one, or the place asked again.
  if (const auto it = std::find_if(s.asked.begin(), s.asked.end(), same); it != s.asked.end()) {
    s.asked.erase(s.asked.begin(), it + 1);
    if (s.askedAgain && s.placedAt.has_value()) report();
    return;
  }
  const POINT wanted{s.info.rect.left, s.info.rect.top};
  s.asked.clear();
  report();
  if (!s.askedAgain) {
    s.askedAgain = true;
    XMoveWindow(m_x, s.window, wanted.x, wanted.y);
    AskedFor(s, wanted);
  }
}

void X11Display::ApplyShapes(Shown& s) {
  if (!m_shape) return;
  if (s.solid.Rects().empty() && !HasSeeThroughPixels(s.mode)) {
    XShapeCombineMask(m_x, s.window, ShapeBounding, 0, 0, 0, ShapeSet);
    XShapeCombineMask(m_x, s.window, ShapeInput, 0, 0, 0, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  rects.reserve(s.solid.Rects().size());
  for (const ShapeRect& r : s.solid.Rects()) {
    rects.push_back(XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                               static_cast<unsigned short>(r.width),
                               static_cast<unsigned short>(r.height)});
  }
  XShapeCombineRectangles(m_x, s.window, ShapeInput, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YXBanded);
  // A compositor blends per-pixel alpha itself; without one, and for a colour key always, the
  // see-through pixels are cut out of what is shown.
  if (s.mode.colorKey || Blends(s)) {
    XShapeCombineRectangles(m_x, s.window, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, YXBanded);
  } else {
    XShapeCombineMask(m_x, s.window, ShapeBounding, 0, 0, 0, ShapeSet);
  }
}

// A constant alpha below 255 asks the compositor for that opacity (no compositor: opaque).
void X11Display::ApplyOpacity(Shown& s) {
  if (s.mode.constantAlpha == 255) {
    XDeleteProperty(m_x, s.window, m_atoms[kNetWmWindowOpacity]);
    return;
  }
  const long opacity =
      static_cast<long>(static_cast<unsigned long>(s.mode.constantAlpha) * 0xFFFFFFFFul / 255);
  XChangeProperty(m_x, s.window, m_atoms[kNetWmWindowOpacity], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&opacity), 1);
}

void X11Display::TopLevelChanged(const TopLevelInfo& info) {
  Shown& s = m_shown[info.window];
  const TopLevelInfo before = s.info;
  s.info = info;
  if (s.window != 0) ApplyInfo(s, &before);
}

void X11Display::Restack(const std::vector<HWND>& frontToBack) {
  std::vector<XWindow> windows;
  for (HWND h : frontToBack) {
    auto it = m_shown.find(h);
    if (it != m_shown.end() && it->second.window != 0) windows.push_back(it->second.window);
  }
  if (windows.empty()) return;
  XRaiseWindow(m_x, windows.front());
  XRestackWindows(m_x, windows.data(), static_cast<int>(windows.size()));
  MapPending();
}

// New windows are mapped once they have their pixels and their place in the stacking order, so
// that none shows for a moment above a window it belongs under.
void X11Display::MapPending() {
  for (auto& [hwnd, s] : m_shown) {
    if (s.window != 0 && !s.mapped) {
      XMapWindow(m_x, s.window);
      s.mapped = true;
    }
  }
}

void X11Display::Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
                         const RECT& dirty) {
  if (pixels.width <= 0 || pixels.height <= 0) return;
  Shown& s = m_shown[window];
  if (s.info.window == nullptr) s.info.window = window;
  const bool argb = mode.perPixelAlpha && m_argbVisual != nullptr;
  RECT area = dirty;
  if (s.window == 0 || s.argb != argb) {
    Create(s, pixels.width, pixels.height, argb);
    area = RECT{0, 0, pixels.width, pixels.height};
  } else if (s.width != pixels.width || s.height != pixels.height) {
    // A new size: a new pixmap behind the same window.
    MakePixmap(s, pixels.width, pixels.height);
    XSetWindowBackgroundPixmap(m_x, s.window, s.pixmap);
    XResizeWindow(m_x, s.window, static_cast<unsigned>(pixels.width),
                  static_cast<unsigned>(pixels.height));
    area = RECT{0, 0, pixels.width, pixels.height};
  }
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, pixels.width);
  area.bottom = std::min<LONG>(area.bottom, pixels.height);

  const bool modeChanged = !(s.mode == mode);
  s.mode = mode;
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  const std::size_t ownBytes = rowBytes * static_cast<std::size_t>(pixels.height);
  // A new mode may change how every pixel is shown (blended or not).
  if (modeChanged || (mode.perPixelAlpha && s.own.size() != ownBytes)) {
    area = RECT{0, 0, pixels.width, pixels.height};
  }
  if (area.left >= area.right || area.top >= area.bottom) area = RECT{0, 0, 0, 0};
  if (mode.perPixelAlpha) {
    // Kept whole, to be shown again blended or not when a compositor comes or goes.
    s.own.resize(ownBytes);
    for (int y = area.top; y < area.bottom; ++y) {
      std::memcpy(s.own.data() + rowBytes * static_cast<std::size_t>(y),
                  pixels.Row(y) + static_cast<std::ptrdiff_t>(area.left) * 4,
                  static_cast<std::size_t>(area.right - area.left) * 4);
    }
  } else {
    s.own.clear();
    s.beneath = Frame{};
  }
  if (Blends(s)) {
    PutBlend(s, area);
  } else if (area.top < area.bottom) {
    PutPixels(s, pixels.Row(area.top) + static_cast<std::ptrdiff_t>(area.left) * 4, pixels.stride,
              area);
  }

  if (HasSeeThroughPixels(mode)) {
    // Only the changed area is scanned again for see-through pixels.
    if (s.solid.Update(pixels, mode, area) || modeChanged) ApplyShapes(s);
  } else if (modeChanged || !s.solid.Rects().empty()) {
    s.solid.Clear();
    ApplyShapes(s);
  }
  if (modeChanged) ApplyOpacity(s);
}

void X11Display::Withdraw(HWND window) {
  auto it = m_shown.find(window);
  if (it == m_shown.end()) return;
  Destroy(it->second);
  m_shown.erase(it);
  XFlush(m_x);
}

}  // namespace platform::x11
