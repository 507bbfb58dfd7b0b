// Starting Openbox, which announces itself by owning WM_S<screen>, then publishes its work area.
#include "harness/x/window_manager.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "harness/x/selection_owner.h"

namespace harness {
namespace {

bool HasProperty(Display* display, Window window, Atom property) {
  int count = 0;
  Atom* properties = XListProperties(display, window, &count);
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || properties[i] == property;
  if (properties != nullptr) XFree(properties);
  return found;
}

// Waits, on the root's property changes, until it holds `property`.
bool WaitForRootProperty(Display* display, Atom property, Clock::time_point deadline) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
  for (;;) {
    if (HasProperty(display, root, property)) return true;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (HasProperty(display, root, property)) return true;
    const int left = MillisecondsUntil(deadline);
    pollfd entry{ConnectionNumber(display), POLLIN, 0};
    if (left == 0 || poll(&entry, 1, left) <= 0) return false;
  }
}

}  // namespace

std::unique_ptr<ChildProcess> StartOpenbox(_XDisplay* display, const std::vector<std::string>& env,
                                           Clock::time_point deadline, std::string& why) {
  // The work area is Openbox's own from its start: remove any that was there before.
  XDeleteProperty(display, DefaultRootWindow(display),
                  XInternAtom(display, "_NET_WORKAREA", False));
  // --sm-disable: no session manager to register with.
  auto openbox =
      StartSelectionOwner(display, {"openbox", "--sm-disable"}, env, "WM_S%d", deadline, why);
  if (openbox &&
      !WaitForRootProperty(display, XInternAtom(display, "_NET_WORKAREA", False), deadline)) {
    why = "openbox published no work area";
    return nullptr;
  }
  return openbox;
}

}  // namespace harness
