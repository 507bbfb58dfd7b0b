// The X11 display: windows, pixels, shapes, stacking, focus and grabs on the server, and the
// server's events as the window system's input. One thread uses it, as one thread owns every
// window. Errors the server reports for requests that raced with a window's end (a focus asked
// for a window being unmapped) are expected and ignored.
#include "display/x11/display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gdi/icon_image.h"
#include "display/x11/keys.h"
#include "display/x11/shape.h"
#include "kernel/utf.h"
#include "platform/kernel_modules.h"
#include "platform/kernel_resources.h"
#include "platform/resource_images.h"
#include "platform/user_input.h"
#include "platform/user_rect.h"
#include "platform/user_window.h"

// Xlib last: its macros (None, Bool, Status, True, False) would otherwise reach the platform's
// headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
// X's own BOOL (a byte, from Xmd.h) would clash with the platform's.
#define BOOL XBOOL
#include <X11/extensions/dpms.h>
#undef BOOL
#include <X11/extensions/shape.h>

namespace platform {
namespace {

using XDisplay = ::Display;
using XWindow = ::Window;

int IgnoreError(XDisplay*, XErrorEvent*) {
  return 0;
}

enum AtomIndex {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmName,
  kUtf8String,
  kNetWmPid,
  kNetWmIcon,
  kNetWmState,
  kNetWmStateAbove,
  kNetWmStateSkipTaskbar,
  kNetWmWindowOpacity,
  kNetWorkarea,
  kNetCurrentDesktop,
  kMotifWmHints,
  kResourceManager,
  kCompositorSelection,
  kAtomCount
};

// The pixels of icon group 128 of the program, as _NET_WM_ICON wants them: width, height, then
// one straight-alpha ARGB value a pixel, each in a long. Empty when the program has no icon.
std::vector<long> ProgramIcon() {
  std::vector<long> out;
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
  IconPixels pixels;
  if (icon == nullptr || !GetIconPixels(icon, &pixels)) return out;
  out.reserve(2 + pixels.bgra.size() / 4);
  out.push_back(pixels.width);
  out.push_back(pixels.height);
  for (std::size_t i = 0; i + 3 < pixels.bgra.size(); i += 4) {
    const BYTE* p = pixels.bgra.data() + i;
    out.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 |
                                    static_cast<unsigned long>(p[2]) << 16 |
                                    static_cast<unsigned long>(p[1]) << 8 | p[0]));
  }
  return out;
}

class X11Display : public Display {
 public:
  explicit X11Display(XDisplay* display);
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  DisplayInfo Info() const override { return m_info; }
  POINT PointerStart() override;
  void TopLevelChanged(const TopLevelInfo& info) override;
  void Restack(const std::vector<HWND>& frontToBack) override;
  void Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
               const RECT& dirty) override;
  void Withdraw(HWND window) override;
  std::vector<InputEvent> WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;
  bool Capture(Frame* frame) override;
  bool KeyboardHeldElsewhere() override;
  void WakeScreen() override;

 private:
  struct Shown {
    TopLevelInfo info;
    PresentMode mode;
    XWindow window = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    bool argb = false;
    int width = 0;
    int height = 0;
    bool mapped = false;  // asked to be shown
    bool viewable = false;
    bool grabbing = false;
    std::vector<ShapeRect> solid;  // the solid pixels, when the mode has see-through ones
  };

  void ReadInfo();
  bool ReadComposited();
  Visual* VisualOf(bool argb) const;
  int DepthOf(bool argb) const;
  void MakePixmap(Shown& s, int width, int height);
  void Create(Shown& s, int width, int height, bool argb);
  void Destroy(Shown& s);
  void ApplyInfo(Shown& s, const TopLevelInfo* before);
  void ApplyState(Shown& s);
  void ApplyGrab(Shown& s);
  void ApplyShapes(Shown& s);
  void ApplyOpacity(Shown& s);
  void Focus(Shown& s);
  void MapPending();
  void Translate(const XEvent& e, std::vector<InputEvent>* out);
  Shown* ByWindow(XWindow window);

  XDisplay* m_x;
  int m_screen;
  XWindow m_root;
  Atom m_atoms[kAtomCount] = {};
  Visual* m_argbVisual = nullptr;
  Colormap m_argbColormap = 0;
  bool m_shape = false;
  bool m_fixes = false;
  int m_fixesEventBase = 0;
  bool m_composited = false;
  DisplayInfo m_info;
  std::vector<long> m_icon;
  bool m_iconRead = false;
  std::map<HWND, Shown> m_shown;
};

X11Display::X11Display(XDisplay* display)
    : m_x(display), m_screen(DefaultScreen(display)), m_root(RootWindow(display, m_screen)) {
  XSetErrorHandler(IgnoreError);
  std::string compositor = "_NET_WM_CM_S" + std::to_string(m_screen);
  const char* names[kAtomCount] = {"WM_PROTOCOLS",
                                   "WM_DELETE_WINDOW",
                                   "_NET_WM_NAME",
                                   "UTF8_STRING",
                                   "_NET_WM_PID",
                                   "_NET_WM_ICON",
                                   "_NET_WM_STATE",
                                   "_NET_WM_STATE_ABOVE",
                                   "_NET_WM_STATE_SKIP_TASKBAR",
                                   "_NET_WM_WINDOW_OPACITY",
                                   "_NET_WORKAREA",
                                   "_NET_CURRENT_DESKTOP",
                                   "_MOTIF_WM_HINTS",
                                   "RESOURCE_MANAGER",
                                   compositor.c_str()};
  XInternAtoms(m_x, const_cast<char**>(names), kAtomCount, False, m_atoms);

  XVisualInfo argb{};
  if (XMatchVisualInfo(m_x, m_screen, 32, TrueColor, &argb) != 0) {
    m_argbVisual = argb.visual;
    m_argbColormap = XCreateColormap(m_x, m_root, m_argbVisual, AllocNone);
  }
  int eventBase = 0;
  int errorBase = 0;
  m_shape = XShapeQueryExtension(m_x, &eventBase, &errorBase) != 0;
  m_fixes = XFixesQueryExtension(m_x, &m_fixesEventBase, &errorBase) != 0;
  if (m_fixes) {
    XFixesSelectSelectionInput(m_x, m_root, m_atoms[kCompositorSelection],
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  // Held keys repeat as presses alone, without the releases X puts between them by default.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(m_x, True, &supported);
  // The work area and the resource database (Xft.dpi) are read again when they change.
  XSelectInput(m_x, m_root, PropertyChangeMask);
  m_composited = ReadComposited();
  ReadInfo();
}

X11Display::~X11Display() {
  for (auto& [hwnd, s] : m_shown) Destroy(s);
  if (m_argbColormap != 0) XFreeColormap(m_x, m_argbColormap);
  XCloseDisplay(m_x);
}

bool X11Display::ReadComposited() {
  return XGetSelectionOwner(m_x, m_atoms[kCompositorSelection]) != 0;
}

// Screen size; the work area from _NET_WORKAREA of the current desktop (else the screen); the
// dpi from the Xft.dpi resource, else from the screen's size in millimetres, else 96.
void X11Display::ReadInfo() {
  DisplayInfo info;
  info.width = DisplayWidth(m_x, m_screen);
  info.height = DisplayHeight(m_x, m_screen);
  info.workArea = RECT{0, 0, info.width, info.height};

  long desktop = 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_x, m_root, m_atoms[kNetCurrentDesktop], 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 1) desktop = reinterpret_cast<long*>(data)[0];
    XFree(data);
    data = nullptr;
  }
  if (desktop >= 0 && desktop < 64 &&
      XGetWindowProperty(m_x, m_root, m_atoms[kNetWorkarea], desktop * 4, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32 && count == 4) {
      const long* a = reinterpret_cast<long*>(data);
      RECT r{static_cast<LONG>(a[0]), static_cast<LONG>(a[1]), static_cast<LONG>(a[0] + a[2]),
             static_cast<LONG>(a[1] + a[3])};
      if (r.left >= 0 && r.top >= 0 && r.right <= info.width && r.bottom <= info.height &&
          r.left < r.right && r.top < r.bottom) {
        info.workArea = r;
      }
    }
    XFree(data);
  }

  double dpi = 0;
  if (const char* resources = XResourceManagerString(m_x); resources != nullptr) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources); db != nullptr) {
      char* kind = nullptr;
      XrmValue value{};
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &kind, &value) != 0 && value.addr != nullptr) {
        dpi = std::strtod(value.addr, nullptr);
      }
      XrmDestroyDatabase(db);
    }
  }
  if (!(dpi >= 24 && dpi <= 960)) {
    const int mm = DisplayWidthMM(m_x, m_screen);
    dpi = mm > 0 ? info.width * 25.4 / mm : 96;
  }
  info.dpi = static_cast<UINT>(std::lround(std::clamp(dpi, 24.0, 960.0)));
  m_info = info;
}

POINT X11Display::PointerStart() {
  XWindow rootOut = 0;
  XWindow child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(m_x, m_root, &rootOut, &child, &rootX, &rootY, &x, &y, &mask) == 0) {
    return POINT{0, 0};
  }
  return POINT{rootX, rootY};
}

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
                 PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
  s.window =
      XCreateWindow(m_x, m_root, s.info.rect.left, s.info.rect.top, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, DepthOf(argb), InputOutput, VisualOf(argb),
                    CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWEventMask, &a);
  s.mapped = false;
  s.viewable = false;
  s.grabbing = false;

  // What stays for the window's life: its class, its protocols, its process and icon.
  std::string name = program_invocation_short_name;
  std::string className = name;
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(className[0]));
  XClassHint hint{name.data(), className.data()};
  XSetClassHint(m_x, s.window, &hint);
  XSetWMProtocols(m_x, s.window, &m_atoms[kWmDeleteWindow], 1);
  const long pid = ::getpid();
  XChangeProperty(m_x, s.window, m_atoms[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (!m_iconRead) {
    m_icon = ProgramIcon();
    m_iconRead = true;
  }
  if (!m_icon.empty()) {
    XChangeProperty(m_x, s.window, m_atoms[kNetWmIcon], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(m_icon.data()),
                    static_cast<int>(m_icon.size()));
  }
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

// Title, owner, position, decorations and window-manager state from the window system's view;
// `before` is what was applied last (null for a new X window).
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
  const int width = info.rect.right - info.rect.left;
  const int height = info.rect.bottom - info.rect.top;
  if (before == nullptr || !EqualRect(&before->rect, &info.rect)) {
    // The window system places the window: the position is the program's own, the size fixed.
    XSizeHints size{};
    size.flags = USPosition | PPosition | PSize | PMinSize | PMaxSize;
    size.x = info.rect.left;
    size.y = info.rect.top;
    size.width = size.min_width = size.max_width = width;
    size.height = size.min_height = size.max_height = height;
    XSetWMNormalHints(m_x, s.window, &size);
    if (before != nullptr) {
      XMoveResizeWindow(m_x, s.window, info.rect.left, info.rect.top,
                        static_cast<unsigned>(std::max(width, 1)),
                        static_cast<unsigned>(std::max(height, 1)));
    }
  }
  if (before == nullptr || before->topmost != info.topmost ||
      (before->exStyle & WS_EX_APPWINDOW) != (info.exStyle & WS_EX_APPWINDOW)) {
    ApplyState(s);
  }
  if (info.active && (before == nullptr || !before->active)) Focus(s);
  ApplyGrab(s);
}

// The mouse capture is a pointer grab, so the window keeps the pointer outside itself too.
void X11Display::ApplyGrab(Shown& s) {
  if (s.info.captured == s.grabbing) return;
  if (!s.info.captured) {
    XUngrabPointer(m_x, CurrentTime);
    s.grabbing = false;
  } else if (s.viewable) {
    s.grabbing = XGrabPointer(m_x, s.window, True,
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  EnterWindowMask | LeaveWindowMask,
                              GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
  }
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
void X11Display::Focus(Shown& s) {
  if (s.viewable) XSetInputFocus(m_x, s.window, RevertToParent, CurrentTime);
}

void X11Display::ApplyShapes(Shown& s) {
  if (!m_shape) return;
  if (s.solid.empty() && !HasSeeThroughPixels(s.mode)) {
    XShapeCombineMask(m_x, s.window, ShapeBounding, 0, 0, 0, ShapeSet);
    XShapeCombineMask(m_x, s.window, ShapeInput, 0, 0, 0, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects;
  rects.reserve(s.solid.size());
  for (const ShapeRect& r : s.solid) {
    rects.push_back(XRectangle{static_cast<short>(r.x), static_cast<short>(r.y),
                               static_cast<unsigned short>(r.width),
                               static_cast<unsigned short>(r.height)});
  }
  XShapeCombineRectangles(m_x, s.window, ShapeInput, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YXBanded);
  // A compositor blends per-pixel alpha itself; without one, and for a colour key always, the
  // see-through pixels are cut out of what is shown.
  if (s.mode.colorKey || !m_composited) {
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
  RECT whole{0, 0, pixels.width, pixels.height};
  IntersectRect(&area, &area, &whole);

  if (!IsRectEmpty(&area)) {
    // The premultiplied blue-green-red-alpha bytes are X's 32-bit pixels in LSB-first order;
    // for a 24-bit visual the alpha byte is padding.
    XImage* image =
        XCreateImage(m_x, VisualOf(argb), static_cast<unsigned>(DepthOf(argb)), ZPixmap, 0,
                     const_cast<char*>(reinterpret_cast<const char*>(pixels.pixels)),
                     static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), 32,
                     static_cast<int>(pixels.stride));
    if (image != nullptr) {
      image->byte_order = LSBFirst;
      XPutImage(m_x, s.pixmap, s.gc, image, area.left, area.top, area.left, area.top,
                static_cast<unsigned>(area.right - area.left),
                static_cast<unsigned>(area.bottom - area.top));
      image->data = nullptr;  // the caller's pixels
      XDestroyImage(image);
    }
    // The background pixmap changed: show the new part.
    XClearArea(m_x, s.window, area.left, area.top, static_cast<unsigned>(area.right - area.left),
               static_cast<unsigned>(area.bottom - area.top), False);
  }

  const bool modeChanged = !(s.mode == mode);
  s.mode = mode;
  if (HasSeeThroughPixels(mode)) {
    std::vector<ShapeRect> solid = SolidRects(pixels, mode);
    if (modeChanged || solid != s.solid) {
      s.solid = std::move(solid);
      ApplyShapes(s);
    }
  } else if (modeChanged || !s.solid.empty()) {
    s.solid.clear();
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

bool X11Display::KeyboardHeldElsewhere() {
  // A screen locker holds the keyboard grab: asking for it then answers AlreadyGrabbed.
  const int result = XGrabKeyboard(m_x, m_root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) {
    // Let go before any other client could ask for the keyboard after this answer.
    XUngrabKeyboard(m_x, CurrentTime);
    XSync(m_x, False);
  }
  return result == AlreadyGrabbed || result == GrabFrozen;
}

// The screen saver's timer starts again (and a running saver stops); a monitor that DPMS has
// put into standby, suspend or off is forced on.
void X11Display::WakeScreen() {
  XResetScreenSaver(m_x);
  int eventBase = 0;
  int errorBase = 0;
  if (DPMSQueryExtension(m_x, &eventBase, &errorBase) && DPMSCapable(m_x)) {
    CARD16 level = DPMSModeOn;
    XBOOL enabled = False;
    if (DPMSInfo(m_x, &level, &enabled) && enabled && level != DPMSModeOn) {
      DPMSForceLevel(m_x, DPMSModeOn);
    }
  }
  XFlush(m_x);
}

std::vector<InputEvent> X11Display::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
  std::vector<InputEvent> out;
  MapPending();
  XFlush(m_x);
  if (XPending(m_x) == 0) {
    // The connection and the host's wake descriptor (poll skips a negative one).
    pollfd p[2] = {{ConnectionNumber(m_x), POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
    const int wait =
        timeoutMs ? static_cast<int>(std::min<std::uint64_t>(*timeoutMs, INT_MAX)) : -1;
    if (::poll(p, 2, wait) < 0 && errno != EINTR) return out;
  }
  while (XPending(m_x) > 0) {
    XEvent e;
    XNextEvent(m_x, &e);
    Translate(e, &out);
  }
  return out;
}

void X11Display::Translate(const XEvent& e, std::vector<InputEvent>* out) {
  auto pointerTo = [out](int x, int y) {
    // Motion that the loop has not yet seen collapses into its latest position.
    if (!out->empty() && out->back().kind == InputEvent::Kind::kPointerMove) {
      out->back().at = POINT{x, y};
      return;
    }
    InputEvent move;
    move.kind = InputEvent::Kind::kPointerMove;
    move.at = POINT{x, y};
    out->push_back(move);
  };
  switch (e.type) {
    case KeyPress:
    case KeyRelease: {
      // The unshifted level, so that Shift+Tab is Tab with Shift held.
      const KeySym sym = XkbKeycodeToKeysym(m_x, static_cast<KeyCode>(e.xkey.keycode), 0, 0);
      const UINT vk = VirtualKeyOfKeysym(sym);
      if (vk == 0) return;
      InputEvent key;
      key.kind = e.type == KeyPress ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp;
      key.key = vk;
      out->push_back(key);
      return;
    }
    case ButtonPress:
    case ButtonRelease: {
      // X numbers left, middle, right as 1, 2, 3; 4 and up are wheel steps.
      static const int kButton[4] = {-1, 0, 2, 1};
      if (e.xbutton.button < 1 || e.xbutton.button > 3) return;
      InputEvent press;
      press.kind =
          e.type == ButtonPress ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp;
      press.button = kButton[e.xbutton.button];
      press.at = POINT{e.xbutton.x_root, e.xbutton.y_root};
      out->push_back(press);
      return;
    }
    case MotionNotify:
      pointerTo(e.xmotion.x_root, e.xmotion.y_root);
      return;
    case EnterNotify:
    case LeaveNotify:
      // Leaving for another program's window reports where the pointer went, so the window
      // system sees it leave.
      pointerTo(e.xcrossing.x_root, e.xcrossing.y_root);
      return;
    case MapNotify:
      if (Shown* s = ByWindow(e.xmap.window)) {
        s->viewable = true;
        if (s->info.active) Focus(*s);
        ApplyGrab(*s);
      }
      return;
    case UnmapNotify:
      if (Shown* s = ByWindow(e.xunmap.window)) s->viewable = false;
      return;
    case ClientMessage:
      if (e.xclient.message_type == m_atoms[kWmProtocols] &&
          static_cast<Atom>(e.xclient.data.l[0]) == m_atoms[kWmDeleteWindow]) {
        if (Shown* s = ByWindow(e.xclient.window)) {
          InputEvent close;
          close.kind = InputEvent::Kind::kClose;
          close.window = s->info.window;
          out->push_back(close);
        }
      }
      return;
    case PropertyNotify:
      if (e.xproperty.window == m_root && (e.xproperty.atom == m_atoms[kNetWorkarea] ||
                                           e.xproperty.atom == m_atoms[kNetCurrentDesktop] ||
                                           e.xproperty.atom == m_atoms[kResourceManager])) {
        ReadInfo();
      }
      return;
    default:
      if (m_fixes && e.type == m_fixesEventBase + XFixesSelectionNotify) {
        const bool composited = ReadComposited();
        if (composited == m_composited) return;
        m_composited = composited;
        for (auto& [hwnd, s] : m_shown) {
          if (s.window != 0 && s.mode.perPixelAlpha) ApplyShapes(s);
        }
      }
      return;
  }
}

bool X11Display::Capture(Frame* frame) {
  MapPending();
  XSync(m_x, False);
  XWindowAttributes root{};
  if (XGetWindowAttributes(m_x, m_root, &root) == 0) return false;
  XImage* image = XGetImage(m_x, m_root, 0, 0, static_cast<unsigned>(root.width),
                            static_cast<unsigned>(root.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  frame->width = root.width;
  frame->height = root.height;
  frame->bgra.assign(static_cast<std::size_t>(root.width) * root.height * 4, 0);
  const auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(image->red_mask);
  const int gs = shift(image->green_mask);
  const int bs = shift(image->blue_mask);
  for (int y = 0; y < root.height; ++y) {
    BYTE* row = frame->bgra.data() + static_cast<std::size_t>(y) * root.width * 4;
    for (int x = 0; x < root.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      row[x * 4 + 0] = static_cast<BYTE>((p & image->blue_mask) >> bs);
      row[x * 4 + 1] = static_cast<BYTE>((p & image->green_mask) >> gs);
      row[x * 4 + 2] = static_cast<BYTE>((p & image->red_mask) >> rs);
      row[x * 4 + 3] = 255;
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace

std::unique_ptr<Display> OpenX11Display(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  XDisplay* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::make_unique<X11Display>(display);
}

}  // namespace platform
