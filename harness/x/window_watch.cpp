// Watching the root for a program's first mapped window and its first drawn frame.
#include "harness/x/window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "harness/process/process_tree.h"
#include "harness/x/x_screen.h"

namespace harness {

namespace {

// A window may be gone by the time it is asked about; that is an answer, not a failure, so X
// errors are not fatal while watching.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

WindowWatch::WindowWatch(Display* display)
    : m_display(display), m_root(DefaultRootWindow(display)) {
  XSetErrorHandler(IgnoreXError);
  int errorBase = 0;
  if (!XDamageQueryExtension(m_display, &m_damageEventBase, &errorBase)) {
    m_error = "the X server has no DAMAGE extension";
    return;
  }
  XSelectInput(m_display, m_root, SubstructureNotifyMask);
  m_damage = XDamageCreate(m_display, m_root, XDamageReportNonEmpty);
  XSync(m_display, False);
}

WindowWatch::~WindowWatch() {
  if (m_damage != 0) XDamageDestroy(m_display, m_damage);
  XSelectInput(m_display, m_root, NoEventMask);
  XSync(m_display, False);
}

bool WindowWatch::IsWindowOf(XResource window, pid_t pid) {
  const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success) {
    return false;
  }
  // Format 32 properties come back as longs.
  const bool matches =
      type == None ||
      (format == 32 && count == 1 &&
       InProcessTree(static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)), pid));
  if (data != nullptr) XFree(data);
  return matches;
}

bool WindowWatch::ShowsContent(const ShownWindow& shown) {
  const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
  const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
  const int left = std::max(shown.x, 0);
  const int top = std::max(shown.y, 0);
  const int right = std::min(shown.x + shown.width, screenWidth);
  const int bottom = std::min(shown.y + shown.height, screenHeight);
  if (right <= left || bottom <= top) return false;
  const std::vector<std::uint32_t> pixels =
      ReadScreen(m_display, left, top, right - left, bottom - top).pixels;
  return std::any_of(pixels.begin(), pixels.end(),
                     [&](std::uint32_t pixel) { return pixel != pixels.front(); });
}

std::optional<ShownWindow> WindowWatch::WaitUntilDrawn(pid_t pid, int pidFd,
                                                       Clock::time_point deadline,
                                                       std::string& why) {
  std::optional<ShownWindow> shown;
  for (;;) {
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      const bool damaged = event.type == m_damageEventBase + XDamageNotify;
      bool look = damaged && shown.has_value();
      if (event.type == MapNotify && !shown && event.xmap.event == m_root &&
          IsWindowOf(event.xmap.window, pid)) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(m_display, event.xmap.window, &attributes) == 0) continue;
        shown = ShownWindow{event.xmap.window,       attributes.x,      attributes.y,
                            attributes.width,        attributes.height,
                            /*mapped=*/Clock::now(), /*drawn=*/{}};
        look = true;
      } else if (event.type == ConfigureNotify && shown &&
                 event.xconfigure.window == shown->window) {
        shown->x = event.xconfigure.x;
        shown->y = event.xconfigure.y;
        shown->width = event.xconfigure.width;
        shown->height = event.xconfigure.height;
        look = true;
      }
      // The damage is reported again only once it has been taken away, and a report names
      // only the first change: so the damage is taken away before every look at the screen,
      // and every look reads the whole window. What is drawn before the subtraction reaches
      // the server is in the image read after it; what is drawn later is reported anew.
      if (damaged || look) XDamageSubtract(m_display, m_damage, None, None);
      if (look && ShowsContent(*shown)) {
        shown->drawn = Clock::now();
        return shown;
      }
    }
    const int left = MillisecondsUntil(deadline);
    if (left == 0) {
      why = shown ? "the window was mapped but not drawn in time" : "no window was mapped in time";
      return std::nullopt;
    }
    pollfd entries[] = {{ConnectionNumber(m_display), POLLIN, 0}, {pidFd, POLLIN, 0}};
    if (poll(entries, 2, left) < 0 && errno != EINTR) {
      why = "waiting on the X connection failed";
      return std::nullopt;
    }
    if ((entries[1].revents & POLLIN) != 0) {
      why = "the program ended before its window was drawn";
      return std::nullopt;
    }
  }
}

}  // namespace harness
