// Starting a program and watching a selection's owner through XFIXES.
#include "harness/x/selection_owner.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

namespace harness {
namespace {

// Waits until the selection's owner changes, the deadline passes or `pidFd` becomes readable
// (the program ended); true when the owner changed.
bool WaitForOwnerChange(Display* display, int eventBase, int pidFd, Clock::time_point deadline) {
  // The queue is emptied before each poll, because events Xlib has already read from the socket no
  // longer make it readable and poll would sleep over them.
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == eventBase + XFixesSelectionNotify) return true;
    }
    const int left = MillisecondsUntil(deadline);
    pollfd entries[] = {{ConnectionNumber(display), POLLIN, 0}, {pidFd, POLLIN, 0}};
    // With no time left, or with the program ended, no further events are read and the wait counts
    // as failed.
    if (left == 0 || poll(entries, 2, left) <= 0 || (entries[1].revents & POLLIN) != 0) {
      return false;
    }
  }
}

}  // namespace

std::unique_ptr<ChildProcess> StartSelectionOwner(Display* display,
                                                  const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& env,
                                                  const std::string& selection,
                                                  Clock::time_point deadline, std::string& why) {
  // `at` throws on an empty argv, so the later uses of argv[0] are in range.
  if (FindInPath(argv.at(0)).empty()) {
    why = argv[0] + " is not installed";
    return nullptr;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    why = "the X server has no XFIXES extension";
    return nullptr;
  }
  std::string name = selection;
  // On screen 0, "_NET_WM_CM_S%d" becomes "_NET_WM_CM_S0"; a name without "%d" is used as it
  // stands.
  if (const auto at = name.find("%d"); at != std::string::npos) {
    name.replace(at, 2, std::to_string(DefaultScreen(display)));
  }
  const Window root = DefaultRootWindow(display);
  const Atom atom = XInternAtom(display, name.c_str(), False);
  // The server must be reporting owner changes before the program starts, or a quick program could
  // take the selection unseen; XSync makes sure that the request has been processed.
  XFixesSelectSelectionInput(display, root, atom, XFixesSetSelectionOwnerNotifyMask);
  XSync(display, False);
  auto program = std::make_unique<ChildProcess>(argv, env, kQuiet);
  const bool tookOver =
      program->Started() && WaitForOwnerChange(display, eventBase, program->PidFd(), deadline);
  // An empty mask ends the reports on both outcomes, so that later users of this connection do not
  // receive them.
  XFixesSelectSelectionInput(display, root, atom, 0);
  if (!tookOver) {
    why = argv[0] + " did not take over the screen";
    return nullptr;
  }
  return program;
}

}  // namespace harness
