// The display on an X server (libX11, with SHAPE from libXext and XFixes to watch for a
// compositing manager). Each shown top-level window is one X window, a child of the root,
// created with its pixels in place before it is mapped; the pixels live in a server-side pixmap
// that is the window's background, so the server repaints exposed parts by itself.
//
// Translucency: per-pixel layered windows use a 32-bit ARGB visual. With a compositing manager
// (an owner of _NET_WM_CM_S<n>) their premultiplied bytes go to the server unchanged and the
// compositor blends them; without one the server would ignore alpha, so the display blends the
// partly transparent pixels itself over what lies beneath (the desktop's picture, else the
// screen under the window) and a bounding shape cuts away the pixels of alpha 0. Colour-keyed
// windows are cut by the key colour either way. The input shape always follows the window
// system's hit-test rule, so see-through pixels pass the pointer to the window below.
//
// Window managers: an owned popup without a caption is override-redirect, placed and stacked
// by the program, kept above its owner; every other window is managed: undecorated through
// _MOTIF_WM_HINTS when it has no caption, stacked, focused and closed (WM_CLOSE) by the window
// manager. Where a window manager shows a managed window elsewhere than asked, the window
// system is told (InputEvent::Kind::kPlaced), so that what rides on the window follows it.
//
// A broken connection ends the process (kExitDisplayLost): no window system can go on without
// its screen, and a popup whose screen is gone must not act on anything.
#pragma once

#include <memory>

#include "platform/display.h"

namespace platform {

// The exit status of a process whose connection to the X server broke (the server ended or went
// away) while it showed windows: it ends at once with one line on standard error.
constexpr int kExitDisplayLost = 1;

// Connects to the X server that `name` names (the value of DISPLAY); null when no connection
// opens.
std::unique_ptr<Display> OpenX11Display(const char* name);

}  // namespace platform
