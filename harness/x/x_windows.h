// The top-level windows of a started program, found by their _NET_WM_PID (the program's process
// or one it started, as a launcher starts the program proper) among the root's
// mapped children, and what a window manager would read of them (place, size, depth, title,
// WM_CLASS, icon); and the window manager's close request.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "harness/x/x_connection.h"

namespace harness {

struct TopLevel {
  ::Window id = 0;
  int x = 0;  // root coordinates of the outer top-left corner
  int y = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  bool overrideRedirect = false;
  std::string title;    // _NET_WM_NAME
  std::string resName;  // WM_CLASS
  std::string resClass;
  ::Window transientFor = 0;
};

// Makes the root report its children's maps, unmaps and moves, and the focus leaving it, to
// this connection, so that XConnection::WaitUntil wakes for them. Call it before the program
// starts.
void WatchTopLevels(const XConnection& x);

// The viewable top-level windows whose _NET_WM_PID is `pid` or a process descended from it (a
// program started through a launcher, such as Wine's), bottom to top: children of the root,
// or of the frames a reparenting window manager put them in. From then on their focus changes,
// too, wake XConnection::WaitUntil.
std::vector<TopLevel> TopLevelsOf(const XConnection& x, pid_t pid);

// The window's _NET_WM_ICON: width, height, then one ARGB value a pixel, each in the low 32 bits
// of its item as Xlib hands them over; empty when it has none.
std::vector<unsigned long> IconOf(const XConnection& x, ::Window window);

// A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager sends it when
// its close is chosen.
void SendDeleteWindow(const XConnection& x, ::Window window);

}  // namespace harness
