// The power key on X: a passive grab of XF86PowerOff (and, when asked, XF86Sleep) on the root
// window, under every combination of Num Lock and Caps Lock, so the key reaches the agent
// whatever those locks are.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace powerkey {

class KeyGrab {
 public:
  // Opens the X display `name` (null: DISPLAY); Open's result says whether it did.
  explicit KeyGrab(const char* name);
  ~KeyGrab();
  KeyGrab(const KeyGrab&) = delete;
  KeyGrab& operator=(const KeyGrab&) = delete;

  bool Open() const { return m_display != nullptr; }

  enum class Result { kGrabbed, kHeldByAnother, kNoKey };
  // Grabs the power key, and the sleep key with `sleepKey`. kHeldByAnother when another client
  // holds one of the grabs (none are kept then); kNoKey when the keyboard map has no such key.
  Result Grab(bool sleepKey);

  // The connection's descriptor, to wait on.
  int Fd() const { return ConnectionNumber(m_display); }
  // Reads what the server sent: the number of grabbed key presses. When the server has gone the
  // process ends (exit status 0) with a line on standard error.
  bool Process(int* presses);

 private:
  Display* m_display = nullptr;
  std::vector<KeyCode> m_keys;
};

}  // namespace powerkey
