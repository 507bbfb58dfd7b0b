// Which part of an X screen the window system calls "the screen": X shows one root window over
// all monitors, the window system one primary monitor (SM_CXSCREEN, SM_CYSCREEN, HORZRES, the
// work area) inside a virtual screen that covers them all. The choice is a pure function of what
// the server and the window manager publish, so that it can be tested as a table of layouts.
#pragma once

#include <optional>
#include <vector>

#include "platform/win_types.h"

namespace platform::x11 {

// A monitor as the server lists it (RandR 1.5 monitors, or Xinerama's screens), in root
// coordinates.
struct Monitor {
  RECT rect{0, 0, 0, 0};
  bool primary = false;
};

// What the display reads from the server and the window manager.
struct ScreenFacts {
  int rootWidth = 0;
  int rootHeight = 0;
  // RandR's monitors (XRRGetMonitors) and Xinerama's screens, each in the server's order; either
  // may be empty.
  std::vector<Monitor> randrMonitors;
  std::vector<Monitor> xineramaScreens;
  // _NET_WORKAREA of the current desktop: one rectangle over the whole root.
  std::optional<RECT> netWorkArea;
  // A window manager's work areas per monitor (Mutter's _GTK_WORKAREAS_D<desktop>), in an order
  // of its own.
  std::vector<RECT> monitorWorkAreas;
};

// What the window system is told.
struct ScreenLayout {
  RECT monitor{0, 0, 0, 0};        // the primary monitor: the screen's place and size
  RECT workArea{0, 0, 0, 0};       // inside `monitor`
  RECT virtualScreen{0, 0, 0, 0};  // all monitors: the root
};

// The monitors: RandR's, or Xinerama's screens where RandR lists fewer of them (none, or only
// the first screen of a server that joins several screens with Xinerama, as Xephyr +xinerama
// does); monitors outside the root are cut to it and empty ones dropped; none at all is the
// root as one monitor.
std::vector<Monitor> MonitorsOf(const ScreenFacts& facts);

// The primary monitor (the first marked primary, else the first); the work area: a per-monitor
// work area of the window manager, the one that overlaps the primary monitor most, cut to it;
// else _NET_WORKAREA cut to the primary monitor; else the whole monitor (also when the cut
// leaves nothing). Work areas that are empty or reach past the root are left out. The virtual
// screen is the root.
ScreenLayout ChooseScreenLayout(const ScreenFacts& facts);

}  // namespace platform::x11
