// One client connection to an X server, closed with the object. X protocol errors are counted
// (and named on standard error) instead of ending the program, as Xlib's default handler would.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace harness {

class XConnection {
 public:
  explicit XConnection(const std::string& display);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // Null when the connection did not open.
  ::Display* Get() const { return m_display; }
  ::Window Root() const { return DefaultRootWindow(m_display); }
  int Width() const { return DisplayWidth(m_display, DefaultScreen(m_display)); }
  int Height() const { return DisplayHeight(m_display, DefaultScreen(m_display)); }
  ::Atom Intern(const char* name) const { return XInternAtom(m_display, name, False); }

  // Closes the connection now (before its server goes away: Xlib ends a program whose
  // connection breaks). Get() is null from then on.
  void Close();

  // Protocol errors seen on any connection of this program so far.
  static int Errors();

  // Waits for the next event up to `deadline`: false when none came by then. The wait is a poll
  // of the connection's socket.
  bool NextEvent(XEvent* event, std::chrono::steady_clock::time_point deadline) const;

  // Re-checks `holds` after every event until it holds (true) or the deadline passes (false).
  template <typename Condition>
  bool WaitUntil(Condition holds, std::chrono::steady_clock::time_point deadline) const {
    XEvent ignored;
    while (!holds()) {
      if (!NextEvent(&ignored, deadline)) return holds();
    }
    return true;
  }

 private:
  ::Display* m_display = nullptr;
};

}  // namespace harness
