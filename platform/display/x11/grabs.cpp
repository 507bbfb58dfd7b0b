// The X11 display's grabs and the screen's power: the mouse capture as a pointer grab, whether a
// screen locker holds the keyboard, and waking a blanked screen.
#include "display/x11/x11_display.h"

namespace platform::x11 {

// The mouse capture is a pointer grab, so the window keeps the pointer outside itself too.
void X11Display::ApplyGrab(Shown& s) {
  if (s.info.captured == s.grabbing) return;
  if (!s.info.captured) {
    XUngrabPointer(m_x, CurrentTime);
    s.grabbing = false;
  } else if (s.viewable) {
    s.grabbing = XGrabPointer(m_x, s.window, True,
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  EnterWindowMask | LeaveWindowMask,
                              GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
  }
}

bool X11Display::KeyboardHeldElsewhere() {
  // A screen locker holds the keyboard grab: asking for it then answers AlreadyGrabbed.
  const int result = XGrabKeyboard(m_x, m_root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) {
    // Let go before any other client could ask for the keyboard after this answer.
    XUngrabKeyboard(m_x, CurrentTime);
    XSync(m_x, False);
  }
  return result == AlreadyGrabbed || result == GrabFrozen;
}

// The screen saver's timer starts again (and a running saver stops); a monitor that DPMS has
// put into standby, suspend or off is forced on. Whether the server can do DPMS at all stays
// the same for its life, so it is asked once.
void X11Display::WakeScreen() {
  XResetScreenSaver(m_x);
  if (!m_dpmsCapable) {
    int eventBase = 0;
    int errorBase = 0;
    m_dpmsCapable = DPMSQueryExtension(m_x, &eventBase, &errorBase) && DPMSCapable(m_x);
  }
  if (*m_dpmsCapable) {
    CARD16 level = DPMSModeOn;
    XBOOL enabled = False;
    if (DPMSInfo(m_x, &level, &enabled) && enabled && level != DPMSModeOn) {
      DPMSForceLevel(m_x, DPMSModeOn);
    }
  }
  XFlush(m_x);
}

}  // namespace platform::x11
