// Publishing the desktop picture and the work area on the root window.
#include "harness/x/x_desktop.h"

#include <X11/Xatom.h>

namespace harness {

void PublishDesktop(const XConnection& x, std::uint32_t rgb) {
  ::Display* d = x.Get();
  const int screen = DefaultScreen(d);
  const Pixmap picture = XCreatePixmap(d, x.Root(), static_cast<unsigned>(x.Width()),
                                       static_cast<unsigned>(x.Height()),
                                       static_cast<unsigned>(DefaultDepth(d, screen)));
  XColor colour{};
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  XAllocColor(d, DefaultColormap(d, screen), &colour);
  const GC gc = XCreateGC(d, picture, 0, nullptr);
  XSetForeground(d, gc, colour.pixel);
  XFillRectangle(d, picture, gc, 0, 0, static_cast<unsigned>(x.Width()),
                 static_cast<unsigned>(x.Height()));
  XFreeGC(d, gc);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    XChangeProperty(d, x.Root(), x.Intern(name), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&picture), 1);
  }
  XSetWindowBackgroundPixmap(d, x.Root(), picture);
  XClearWindow(d, x.Root());
  XSync(d, False);
}

void PublishWorkArea(const XConnection& x, int left, int top, int width, int height) {
  const long area[4] = {left, top, width, height};
  XChangeProperty(x.Get(), x.Root(), x.Intern("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  XSync(x.Get(), False);
}

}  // namespace harness
