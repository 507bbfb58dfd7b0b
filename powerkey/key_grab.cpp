// Grabbing the power key with Xlib. A grab another client holds is reported by the server as
// BadAccess, asynchronously: the grabs are made under an error handler of their own and
// followed by XSync, so the answer is known before Grab returns. The server going away ends
// the agent from Xlib's I/O error handler.
#include "powerkey/key_grab.h"

#include <X11/XF86keysym.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace powerkey {
namespace {

bool g_badAccess = false;

int RecordBadAccess(Display*, XErrorEvent* event) {
  if (event->error_code == BadAccess) g_badAccess = true;
  return 0;
}

// The modifier masks the locks add: Num Lock is whichever modifier carries Num_Lock.
std::vector<unsigned> LockCombinations(Display* display) {
  unsigned numLock = 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  const KeyCode numLockKey = XKeysymToKeycode(display, XK_Num_Lock);
  for (int mod = 0; map != nullptr && mod < 8; ++mod) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (numLockKey != 0 && map->modifiermap[mod * map->max_keypermod + k] == numLockKey) {
        numLock = 1u << mod;
      }
    }
  }
  if (map != nullptr) XFreeModifiermap(map);
  std::vector<unsigned> masks = {0, LockMask};
  if (numLock != 0) {
    masks.push_back(numLock);
    masks.push_back(numLock | LockMask);
  }
  return masks;
}

}  // namespace

KeyGrab::KeyGrab(const char* name) : m_display(XOpenDisplay(name)) {}

KeyGrab::~KeyGrab() {
  if (m_display != nullptr) XCloseDisplay(m_display);
}

KeyGrab::Result KeyGrab::Grab(bool sleepKey) {
  m_keys.clear();
  std::vector<KeySym> symbols = {XF86XK_PowerOff};
  if (sleepKey) symbols.push_back(XF86XK_Sleep);
  for (KeySym symbol : symbols) {
    const KeyCode code = XKeysymToKeycode(m_display, symbol);
    if (code != 0) m_keys.push_back(code);
  }
  if (m_keys.empty()) return Result::kNoKey;
  const Window root = DefaultRootWindow(m_display);
  const std::vector<unsigned> masks = LockCombinations(m_display);
  XSync(m_display, False);
  g_badAccess = false;
  auto* previous = XSetErrorHandler(RecordBadAccess);
  for (KeyCode code : m_keys) {
    for (unsigned mask : masks) {
      XGrabKey(m_display, code, mask, root, False, GrabModeAsync, GrabModeAsync);
    }
  }
  XSync(m_display, False);
  XSetErrorHandler(previous);
  if (!g_badAccess) return Result::kGrabbed;
  for (KeyCode code : m_keys) {
    for (unsigned mask : masks) XUngrabKey(m_display, code, mask, root);
  }
  XSync(m_display, False);
  return Result::kHeldByAnother;
}

namespace {

// Xlib cannot go on once the connection has broken: the agent ends there, and its inhibitor and
// grabs end with the process.
int OnIoError(Display*) {
  std::fprintf(stderr, "quillon-powerkey: the X server has gone; ending\n");
  std::exit(0);
}

}  // namespace

bool KeyGrab::Process(int* presses) {
  *presses = 0;
  XSetIOErrorHandler(OnIoError);
  // XPending reads the connection; a connection the server closed ends the agent in OnIoError.
  while (XPending(m_display) > 0) {
    XEvent event;
    XNextEvent(m_display, &event);
    if (event.type != KeyPress) continue;
    for (KeyCode code : m_keys) {
      if (event.xkey.keycode == code) ++*presses;
    }
  }
  return true;
}

}  // namespace powerkey
