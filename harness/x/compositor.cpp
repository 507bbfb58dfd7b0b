// Starting xcompmgr and watching the compositor selection's owner through XFIXES.
#include "harness/x/compositor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

namespace harness {

namespace {

// Waits until the selection's owner changes, the deadline passes or `pidFd` becomes readable
// (the compositor ended); true when the owner changed.
bool WaitForOwnerChange(Display* display, int eventBase, int pidFd, Clock::time_point deadline) {
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == eventBase + XFixesSelectionNotify) return true;
    }
    const int left = MillisecondsUntil(deadline);
    pollfd entries[] = {{ConnectionNumber(display), POLLIN, 0}, {pidFd, POLLIN, 0}};
    if (left == 0 || poll(entries, 2, left) <= 0 || (entries[1].revents & POLLIN) != 0) {
      return false;
    }
  }
}

}  // namespace

std::unique_ptr<ChildProcess> StartCompositor(Display* display, const std::vector<std::string>& env,
                                              Clock::time_point deadline, std::string& why) {
  if (FindInPath("xcompmgr").empty()) {
    why = "xcompmgr is not installed";
    return nullptr;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    why = "the X server has no XFIXES extension";
    return nullptr;
  }
  const Window root = DefaultRootWindow(display);
  const Atom selection = XInternAtom(
      display, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display))).c_str(), False);
  XFixesSelectSelectionInput(display, root, selection, XFixesSetSelectionOwnerNotifyMask);
  XSync(display, False);
  auto compositor =
      std::make_unique<ChildProcess>(std::vector<std::string>{"xcompmgr", "-n"}, env, kQuiet);
  const bool tookOver = compositor->Started() &&
                        WaitForOwnerChange(display, eventBase, compositor->PidFd(), deadline);
  XFixesSelectSelectionInput(display, root, selection, 0);
  if (!tookOver) {
    why = "xcompmgr did not take over the screen";
    return nullptr;
  }
  return compositor;
}

}  // namespace harness
