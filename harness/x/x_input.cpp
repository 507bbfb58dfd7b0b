// XTEST's fake key, motion and button events.
#include "harness/x/x_input.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace harness {

void XInput::Key(KeySym keysym, bool shift) const {
  // XTEST takes keycodes, so the keysym is looked up in the keyboard mapping first.
  const KeyCode shiftKey = XKeysymToKeycode(m_display, XK_Shift_L);
  const KeyCode key = XKeysymToKeycode(m_display, keysym);
  // Shift goes down before the key and comes up after it, so both of the key's events carry the
  // Shift state.
  if (shift) XTestFakeKeyEvent(m_display, shiftKey, True, CurrentTime);
  XTestFakeKeyEvent(m_display, key, True, CurrentTime);
  XTestFakeKeyEvent(m_display, key, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(m_display, shiftKey, False, CurrentTime);
  XSync(m_display, False);
}

void XInput::MoveTo(int x, int y) const {
  XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
  XSync(m_display, False);
}

void XInput::Press(unsigned button) const {
  XTestFakeButtonEvent(m_display, button, True, CurrentTime);
  XSync(m_display, False);
}

void XInput::Release(unsigned button) const {
  XTestFakeButtonEvent(m_display, button, False, CurrentTime);
  XSync(m_display, False);
}

void XInput::Click(int x, int y, unsigned button) const {
  // The button events carry no position and act where the pointer is, so the move has to come
  // first.
  MoveTo(x, y);
  Press(button);
  Release(button);
}

}  // namespace harness
