// The X client libraries, loaded when the first X display is opened rather than linked: a
// process without a display (headless, or none) never maps libX11, libxcb, their extensions and
// what stands behind them. The X headers give the types; the functions the display calls are
// reached through the table here (x11_calls.h gives them their own names again).
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
// X's own BOOL (a byte, from Xmd.h) would clash with the platform's.
#define BOOL XBOOL
#include <X11/extensions/dpms.h>
#undef BOOL
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace platform::x11 {

// The functions the display calls.
#define PLATFORM_X11_FUNCTIONS(X) \
  X(DPMSCapable)                  \
  X(DPMSForceLevel)               \
  X(DPMSInfo)                     \
  X(DPMSQueryExtension)           \
  X(XChangeProperty)              \
  X(XChangeWindowAttributes)      \
  X(XClearArea)                   \
  X(XCloseDisplay)                \
  X(XConfigureWindow)             \
  X(XCreateColormap)              \
  X(XCreateGC)                    \
  X(XCreateImage)                 \
  X(XCreatePixmap)                \
  X(XCreateWindow)                \
  X(XDeleteProperty)              \
  X(XDestroyWindow)               \
  X(XFixesQueryExtension)         \
  X(XFixesSelectSelectionInput)   \
  X(XFlush)                       \
  X(XFree)                        \
  X(XFreeColormap)                \
  X(XFreeGC)                      \
  X(XFreePixmap)                  \
  X(XGetGeometry)                 \
  X(XGetImage)                    \
  X(XGetSelectionOwner)           \
  X(XGetWindowAttributes)         \
  X(XGetWindowProperty)           \
  X(XGetXCBConnection)            \
  X(XGrabKeyboard)                \
  X(XGrabPointer)                 \
  X(XInternAtom)                  \
  X(XInternAtoms)                 \
  X(XMapWindow)                   \
  X(XMatchVisualInfo)             \
  X(XMoveResizeWindow)            \
  X(XMoveWindow)                  \
  X(XNextEvent)                   \
  X(XOpenDisplay)                 \
  X(XPending)                     \
  X(XPutImage)                    \
  X(XQueryPointer)                \
  X(XQueryTree)                   \
  X(XRRFreeMonitors)              \
  X(XRRGetMonitors)               \
  X(XRRQueryExtension)            \
  X(XRRQueryVersion)              \
  X(XRRSelectInput)               \
  X(XRRUpdateConfiguration)       \
  X(XRaiseWindow)                 \
  X(XResetScreenSaver)            \
  X(XResizeWindow)                \
  X(XRestackWindows)              \
  X(XSelectInput)                 \
  X(XSendEvent)                   \
  X(XSetClassHint)                \
  X(XSetErrorHandler)             \
  X(XSetIOErrorHandler)           \
  X(XSetInputFocus)               \
  X(XSetTransientForHint)         \
  X(XSetWMNormalHints)            \
  X(XSetWMProtocols)              \
  X(XSetWindowBackgroundPixmap)   \
  X(XShapeCombineMask)            \
  X(XShapeCombineRectangles)      \
  X(XShapeQueryExtension)         \
  X(XSync)                        \
  X(XTranslateCoordinates)        \
  X(XUngrabKeyboard)              \
  X(XUngrabPointer)               \
  X(XineramaQueryExtension)       \
  X(XineramaQueryScreens)         \
  X(XkbKeycodeToKeysym)           \
  X(XkbSetDetectableAutoRepeat)   \
  X(XrmDestroyDatabase)           \
  X(XrmGetResource)               \
  X(XrmGetStringDatabase)         \
  X(XrmInitialize)                \
  X(xcb_get_property)             \
  X(xcb_get_property_reply)       \
  X(xcb_get_property_value)       \
  X(xcb_get_property_value_length)

struct X11Library {
#define PLATFORM_X11_FUNCTION(name) decltype(&::name) name = nullptr;
  PLATFORM_X11_FUNCTIONS(PLATFORM_X11_FUNCTION)
#undef PLATFORM_X11_FUNCTION
};

// The functions, with the libraries loaded and every function resolved on the first call, once
// for the process; null, for the rest of the process, when a library or a function in it cannot
// be had (what was missing is written on standard error once).
const X11Library* LoadX11Library();

// The functions, where LoadX11Library has already given them: every X call comes after the
// display's connection, which loads them first.
inline const X11Library& X11Functions() {
  return *LoadX11Library();
}

}  // namespace platform::x11
