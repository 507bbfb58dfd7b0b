// Publishing the desktop picture and the work area on the root window.
#include "harness/x/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace harness {

// Paints one colour into a pixmap as large as the root, then makes that pixmap both the published
// picture and the root's background. The connection must be open.
void PublishDesktop(const XConnection& x, std::uint32_t rgb) {
  ::Display* d = x.Get();
  const int screen = DefaultScreen(d);
  // Not freed here, because the properties set below hand its id to other clients, which may read
  // it later.
  const Pixmap picture = XCreatePixmap(d, x.Root(), static_cast<unsigned>(x.Width()),
                                       static_cast<unsigned>(x.Height()),
                                       static_cast<unsigned>(DefaultDepth(d, screen)));
  XColor colour{};
  // X colour channels have 16 bits: multiplying by 0x101 repeats the byte, so 0x80 becomes 0x8080
  // and 0xFF becomes the full 0xFFFF.
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  // Fills in colour.pixel, the value that the drawing below needs.
  XAllocColor(d, DefaultColormap(d, screen), &colour);
  const GC gc = XCreateGC(d, picture, 0, nullptr);
  XSetForeground(d, gc, colour.pixel);
  XFillRectangle(d, picture, gc, 0, 0, static_cast<unsigned>(x.Width()),
                 static_cast<unsigned>(x.Height()));
  XFreeGC(d, gc);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    // Xlib takes format 32 data as an array of longs; a Pixmap is an unsigned long, so its address
    // serves as an array of one.
    XChangeProperty(d, x.Root(), x.Intern(name), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&picture), 1);
  }
  XSetWindowBackgroundPixmap(d, x.Root(), picture);
  // Setting a background does not repaint the window; clearing it does.
  XClearWindow(d, x.Root());
  XSync(d, False);
}

void PublishDesktopPicture(const XConnection& x,
                           const std::function<std::uint32_t(int, int)>& rgbAt) {
  ::Display* d = x.Get();
  const int screen = DefaultScreen(d);
  const auto width = static_cast<unsigned>(x.Width());
  const auto height = static_cast<unsigned>(x.Height());
  const Pixmap picture =
      XCreatePixmap(d, x.Root(), width, height, static_cast<unsigned>(DefaultDepth(d, screen)));
  // A 24-bit TrueColor screen: 0xRRGGBB is the pixel value.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned col = 0; col < width; ++col) {
      // Rows follow one another without gaps: on a screen 1920 wide, the point (5, 2) is at 2 *
      // 1920 + 5 = 3845.
      pixels[static_cast<std::size_t>(y) * width + col] =
          rgbAt(static_cast<int>(col), static_cast<int>(y));
    }
  }
  // The image borrows the vector's memory instead of copying it, so the vector must outlive the
  // XPutImage below. Each row takes width * 4 bytes, one 32-bit value per pixel.
  XImage* image = XCreateImage(
      d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, 0,
      reinterpret_cast<char*>(pixels.data()), width, height, 32, static_cast<int>(width * 4));
  const GC gc = XCreateGC(d, picture, 0, nullptr);
  XPutImage(d, picture, gc, image, 0, 0, 0, 0, width, height);
  XFreeGC(d, gc);
  // XDestroyImage frees whatever data points to, so the pointer is cleared first.
  image->data = nullptr;  // the vector's
  XDestroyImage(image);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Pixmap before = None;
  // The old id is read before the property is replaced, as it could not be found afterwards.
  if (XGetWindowProperty(d, x.Root(), x.Intern("_XROOTPMAP_ID"), 0, 1, False, XA_PIXMAP, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // A property that is absent or of another type leaves `before` as None, and nothing is freed.
    if (type == XA_PIXMAP && format == 32 && count == 1) {
      before = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
    }
    XFree(data);
  }
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    XChangeProperty(d, x.Root(), x.Intern(name), XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&picture), 1);
  }
  XSetWindowBackgroundPixmap(d, x.Root(), picture);
  XClearWindow(d, x.Root());
  // Freed only now that neither the properties nor the root's background refer to it.
  if (before != None) XFreePixmap(d, before);
  XSync(d, False);
}

void ForgetDesktopPicture(const XConnection& x) {
  // Deleting a property that is not there is no error in X, so this may be called without a
  // published picture.
  XDeleteProperty(x.Get(), x.Root(), x.Intern("_XROOTPMAP_ID"));
  XDeleteProperty(x.Get(), x.Root(), x.Intern("ESETROOT_PMAP_ID"));
  XSync(x.Get(), False);
}

void PublishWorkArea(const XConnection& x, int left, int top, int width, int height) {
  // These are longs because Xlib reads format 32 items as longs, even where a long has 64 bits; an
  // array of int would be misread there.
  const long area[4] = {left, top, width, height};
  XChangeProperty(x.Get(), x.Root(), x.Intern("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(area), 4);
  XSync(x.Get(), False);
}

}  // namespace harness
