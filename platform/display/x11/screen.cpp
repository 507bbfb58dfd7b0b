// The X11 display's screen: its size, work area and dpi, whether a compositing manager runs on
// it, where the pointer is, and its pixels as a frame (Capture).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform::x11 {

bool X11Display::ReadComposited() {
  return XGetSelectionOwner(m_x, m_atoms[kCompositorSelection]) != 0;
}

// The root's RESOURCE_MANAGER property as it is now. Xlib's XResourceManagerString keeps the copy
// taken when the connection opened, so a later xrdb (a new Xft.dpi) would go unseen.
std::string X11Display::CurrentResources() {
  std::string resources;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // At most 16 MiB in 4-byte units; xrdb's whole database is a few kilobytes.
  if (XGetWindowProperty(m_x, m_root, m_atoms[kResourceManager], 0, 1L << 22, False, XA_STRING,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_STRING && format == 8) resources.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return resources;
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
  if (const std::string resources = CurrentResources(); !resources.empty()) {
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
