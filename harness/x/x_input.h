// Real input through XTEST: keys by keysym (optionally with Shift held) and the pointer moved and
// its buttons pressed at root coordinates. Each call returns once the server has taken the event
// (XSync).
#pragma once

#include <X11/Xlib.h>

#include "harness/x/x_connection.h"

namespace harness {

class XInput {
 public:
  explicit XInput(const XConnection& x) : m_display(x.Get()) {}

  // Press and release of the key of `keysym`.
  void Key(KeySym keysym, bool shift = false) const;
  void MoveTo(int x, int y) const;
  void Press(unsigned button = 1) const;
  void Release(unsigned button = 1) const;
  // Moves there, presses and releases.
  void Click(int x, int y, unsigned button = 1) const;

 private:
  ::Display* m_display;
};

}  // namespace harness
