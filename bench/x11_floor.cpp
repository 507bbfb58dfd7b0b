// The least a program can do to show the popup's picture on X, as the floor bench_x11_popup
// measures Quillon against: it connects, puts a 726 x 179 picture into a depth-32 pixmap, makes
// that pixmap the background of a depth-32 window of the same size, maps the window and waits
// for its MapNotify; then it keeps the window shown until it is ended. Linked with libX11
// alone, in the benchmark's build type.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWidth = 726;
constexpr int kHeight = 179;

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x11_floor: no X display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XVisualInfo argb{};
  if (XMatchVisualInfo(display, screen, 32, TrueColor, &argb) == 0) {
    std::fputs("x11_floor: the server has no depth-32 visual\n", stderr);
    return 1;
  }
  // An opaque picture of more than one colour, so that the screen shows it as drawn.
  auto* pixels = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * kWidth * kHeight));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      pixels[y * kWidth + x] = 0xff000000u | static_cast<std::uint32_t>(x % 256) << 16 |
                               static_cast<std::uint32_t>(y) << 8 | 0x40u;
    }
  }
  const Pixmap pixmap = XCreatePixmap(display, root, kWidth, kHeight, 32);
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XImage* image = XCreateImage(display, argb.visual, 32, ZPixmap, 0,
                               reinterpret_cast<char*>(pixels), kWidth, kHeight, 32, 0);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, kWidth, kHeight);
  XDestroyImage(image);  // frees the pixels too
  XFreeGC(display, gc);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = pixmap;
  attributes.border_pixel = 0;
  attributes.colormap = XCreateColormap(display, root, argb.visual, AllocNone);
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, 32, InputOutput, argb.visual,
                    CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  // The watch in bench_x11_popup knows a program's window by its _NET_WM_PID.
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.window == window) break;
  }
  // Shown; the benchmark ends the program once it has seen the frame.
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
