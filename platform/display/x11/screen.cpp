// The X11 display's screen: its monitors (the primary one is the window system's screen), work
// area and dpi, whether a compositing manager runs on it, where the pointer is, and its pixels as
// a frame (Capture).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/x11/monitors.h"

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform::x11 {

bool X11Display::ReadComposited() {
  return XGetSelectionOwner(m_x, m_atoms[kCompositorSelection]) != 0;
}

namespace {

// A property of `window` (its first `length` 32-bit units), asked without waiting for the
// answer: the asks of one reading go out together and share one round trip.
xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, XWindow window, Atom property, Atom type,
                                      std::uint32_t length) {
  return xcb_get_property(c, 0, static_cast<xcb_window_t>(window),
                          static_cast<xcb_atom_t>(property), static_cast<xcb_atom_t>(type), 0,
                          length);
}

// The answer to AskProperty: the value's bytes when it is of `type` and `format`; empty when
// the property is missing, of another kind, or the server answered an error.
std::string PropertyAnswer(xcb_connection_t* c, xcb_get_property_cookie_t ask, Atom type,
                           int format) {
  std::string bytes;
  xcb_generic_error_t* error = nullptr;
  if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, ask, &error)) {
    if (reply->type == type && reply->format == format) {
      bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
  }
  std::free(error);
  return bytes;
}

// A CARDINAL property's answer as a list of longs, signed as Xlib gives them.
std::vector<long> Cardinals(xcb_connection_t* c, xcb_get_property_cookie_t ask) {
  const std::string bytes = PropertyAnswer(c, ask, XA_CARDINAL, 32);
  std::vector<long> values(bytes.size() / 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::int32_t item = 0;
    std::memcpy(&item, bytes.data() + i * 4, 4);
    values[i] = item;
  }
  return values;
}

// x, y, width, height quadruples as rectangles.
std::vector<RECT> Rects(const std::vector<long>& quads) {
  std::vector<RECT> rects;
  for (std::size_t i = 0; i + 4 <= quads.size(); i += 4) {
    rects.push_back(RECT{static_cast<LONG>(quads[i]), static_cast<LONG>(quads[i + 1]),
                         static_cast<LONG>(quads[i] + quads[i + 2]),
                         static_cast<LONG>(quads[i + 1] + quads[i + 3])});
  }
  return rects;
}

}  // namespace

// RandR reports changes of the screen's size and of its monitors (1.2 and later also of each
// CRTC and output); RandR 1.5 lists the monitors themselves.
void X11Display::WatchScreen() {
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  m_randr = XRRQueryExtension(m_x, &m_randrEventBase, &errorBase) != 0 &&
            XRRQueryVersion(m_x, &major, &minor) != 0;
  if (!m_randr) return;
  const bool twelve = major > 1 || (major == 1 && minor >= 2);
  m_randrMonitors = major > 1 || (major == 1 && minor >= 5);
  XRRSelectInput(
      m_x, m_root,
      RRScreenChangeNotifyMask | (twelve ? RRCrtcChangeNotifyMask | RROutputChangeNotifyMask : 0));
}

bool X11Display::ScreenChanged(const XEvent& e) {
  if (!m_randr || e.type < m_randrEventBase || e.type > m_randrEventBase + RRNotify) return false;
  // Xlib's own idea of the screen's size and millimetres follows the event.
  XRRUpdateConfiguration(const_cast<XEvent*>(&e));
  ReadInfo();
  return true;
}

bool X11Display::AffectsInfo(Atom property) const {
  return property == m_atoms[kNetWorkarea] || property == m_atoms[kNetCurrentDesktop] ||
         property == m_atoms[kResourceManager] ||
         (m_monitorWorkAreas != 0 && property == m_monitorWorkAreas);
}

// The screen is the primary monitor among RandR's monitors or Xinerama's screens
// (ChooseScreenLayout); the work area is the window manager's cut to it; the dpi comes from the
// Xft.dpi resource, else from the root's size in millimetres, else 96. The root's properties
// are asked first and their answers taken last, so that they come in the round trips that
// RandR and Xinerama take anyway. The resources are the root's RESOURCE_MANAGER as it is now:
// Xlib's XResourceManagerString keeps the copy taken when the connection opened, so a later
// xrdb (a new Xft.dpi) would go unseen.
void X11Display::ReadInfo() {
  xcb_connection_t* c = XGetXCBConnection(m_x);
  // All of _NET_WORKAREA (four items for each of at most 64 desktops), since the current
  // desktop is not known yet; the work areas per monitor of the desktop last seen.
  const auto desktopAsk = AskProperty(c, m_root, m_atoms[kNetCurrentDesktop], XA_CARDINAL, 1);
  const auto workAreasAsk = AskProperty(c, m_root, m_atoms[kNetWorkarea], XA_CARDINAL, 4 * 64);
  const auto monitorWorkAreasAsk = AskProperty(c, m_root, m_monitorWorkAreas, XA_CARDINAL, 4 * 64);
  // At most 16 MiB; xrdb's whole database is a few kilobytes.
  const auto resourcesAsk = AskProperty(c, m_root, m_atoms[kResourceManager], XA_STRING, 1 << 22);

  ScreenFacts facts;
  // The root's size as the connection's set-up gave it, which XRRUpdateConfiguration keeps
  // current as RandR reports changes (without RandR the root keeps its size): no request.
  facts.rootWidth = DisplayWidth(m_x, m_screen);
  facts.rootHeight = DisplayHeight(m_x, m_screen);
  if (m_randrMonitors) {
    int count = 0;
    if (XRRMonitorInfo* monitors = XRRGetMonitors(m_x, m_root, True, &count)) {
      for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        facts.randrMonitors.push_back(
            Monitor{RECT{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
      }
      XRRFreeMonitors(monitors);
    }
  }
  // Xinerama lists no screens while it is not active, so one request answers both. The
  // extension's presence is asked once (the library keeps the answer).
  int eventBase = 0;
  int errorBase = 0;
  if (XineramaQueryExtension(m_x, &eventBase, &errorBase) != 0) {
    int count = 0;
    if (XineramaScreenInfo* screens = XineramaQueryScreens(m_x, &count)) {
      for (int i = 0; i < count; ++i) {
        const XineramaScreenInfo& s = screens[i];
        facts.xineramaScreens.push_back(
            Monitor{RECT{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height}, false});
      }
      XFree(screens);
    }
  }

  long desktop = 0;
  if (const std::vector<long> current = Cardinals(c, desktopAsk); current.size() == 1) {
    desktop = current[0];
  }
  const std::vector<long> workAreas = Cardinals(c, workAreasAsk);
  std::vector<long> monitorWorkAreas = Cardinals(c, monitorWorkAreasAsk);
  if (desktop >= 0 && desktop < 64) {
    const auto first = static_cast<std::size_t>(desktop) * 4;
    if (workAreas.size() >= first + 4) {
      const auto at = workAreas.begin() + static_cast<std::ptrdiff_t>(first);
      facts.netWorkArea = Rects(std::vector<long>(at, at + 4))[0];
    }
    // An atom stays the same for the server's life: asked again only for another desktop.
    if (desktop != m_monitorWorkAreasDesktop) {
      const std::string name = "_GTK_WORKAREAS_D" + std::to_string(desktop);
      m_monitorWorkAreas = XInternAtom(m_x, name.c_str(), False);
      m_monitorWorkAreasDesktop = desktop;
      monitorWorkAreas =
          Cardinals(c, AskProperty(c, m_root, m_monitorWorkAreas, XA_CARDINAL, 4 * 64));
    }
    facts.monitorWorkAreas = Rects(monitorWorkAreas);
  }

  const ScreenLayout layout = ChooseScreenLayout(facts);
  DisplayInfo info;
  info.width = layout.monitor.right - layout.monitor.left;
  info.height = layout.monitor.bottom - layout.monitor.top;
  info.workArea = layout.workArea;
  info.virtualScreen = layout.virtualScreen;
  info.monitors = static_cast<int>(MonitorsOf(facts).size());

  double dpi = 0;
  if (const std::string resources = PropertyAnswer(c, resourcesAsk, XA_STRING, 8);
      !resources.empty()) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(resources.c_str()); db != nullptr) {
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
    dpi = mm > 0 ? facts.rootWidth * 25.4 / mm : 96;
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

}  // namespace platform::x11
