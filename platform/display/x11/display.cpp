// The X11 display's connection: opening it, asking the server for the atoms, the visual and the
// extensions the other files use, and closing it with the windows still shown. One thread uses
// the display, as one thread owns every window. Errors the server reports for requests that
// raced with a window's end (a focus asked for a window being unmapped) are expected and
// ignored. A connection that breaks ends the process (ConnectionLost).
#include "display/x11/display.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform {
namespace x11 {
namespace {

int IgnoreError(XDisplay*, XErrorEvent*) {
  return 0;
}

// The connection broke (the server ended or went away): nothing can be shown or answered any
// more, and nothing that was chosen on the screen can be trusted to have been seen. The process
// ends here, at once, without running any more of the program: one line on standard error and
// the exit status the README documents. What the process holds (its single-instance lock among
// them) goes with it.
[[noreturn]] int ConnectionLost(XDisplay* display) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: the connection to the X server %s broke; ending with nothing done\n",
               program_invocation_short_name, DisplayString(display));
  std::fflush(stderr);
  ::_exit(kExitDisplayLost);
}

}  // namespace

X11Display::X11Display(XDisplay* display)
    : m_x(display), m_screen(DefaultScreen(display)), m_root(RootWindow(display, m_screen)) {
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(ConnectionLost);
  std::string compositor = "_NET_WM_CM_S" + std::to_string(m_screen);
  const char* names[kAtomCount] = {"WM_PROTOCOLS",
                                   "WM_DELETE_WINDOW",
                                   "_NET_WM_NAME",
                                   "UTF8_STRING",
                                   "_NET_WM_PID",
                                   "_NET_WM_ICON",
                                   "_NET_WM_STATE",
                                   "_NET_WM_STATE_ABOVE",
                                   "_NET_WM_STATE_SKIP_TASKBAR",
                                   "_NET_WM_WINDOW_OPACITY",
                                   "_NET_WORKAREA",
                                   "_NET_CURRENT_DESKTOP",
                                   "_MOTIF_WM_HINTS",
                                   "RESOURCE_MANAGER",
                                   compositor.c_str(),
                                   "_XROOTPMAP_ID",
                                   "_GTK_WORKAREAS_D0"};
  XInternAtoms(m_x, const_cast<char**>(names), kAtomCount, False, m_atoms);
  m_monitorWorkAreas = m_atoms[kGtkWorkAreasD0];

  XVisualInfo argb{};
  if (XMatchVisualInfo(m_x, m_screen, 32, TrueColor, &argb) != 0) {
    m_argbVisual = argb.visual;
    m_argbColormap = XCreateColormap(m_x, m_root, m_argbVisual, AllocNone);
  }
  int eventBase = 0;
  int errorBase = 0;
  m_shape = XShapeQueryExtension(m_x, &eventBase, &errorBase) != 0;
  m_fixes = XFixesQueryExtension(m_x, &m_fixesEventBase, &errorBase) != 0;
  if (m_fixes) {
    XFixesSelectSelectionInput(m_x, m_root, m_atoms[kCompositorSelection],
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  }
  // Held keys repeat as presses alone, without the releases X puts between them by default.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(m_x, True, &supported);
  // The work area, the resource database (Xft.dpi) and the desktop's picture are read again
  // when they change; the root's children are watched so that owned popups stay above their
  // owners however a window manager restacks.
  XSelectInput(m_x, m_root, PropertyChangeMask | SubstructureNotifyMask);
  m_composited = ReadComposited();
  WatchScreen();
  ReadInfo();
}

X11Display::~X11Display() {
  for (auto& [hwnd, s] : m_shown) Destroy(s);
  if (m_argbColormap != 0) XFreeColormap(m_x, m_argbColormap);
  XCloseDisplay(m_x);
}

}  // namespace x11

std::unique_ptr<Display> OpenX11Display(const char* name) {
  if (name == nullptr || *name == '\0' || x11::LoadX11Library() == nullptr) return nullptr;
  x11::XDisplay* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  return std::make_unique<x11::X11Display>(display);
}

}  // namespace platform
