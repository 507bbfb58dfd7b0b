// An X client that watches the screen for a program's window: the first top-level window the
// program maps (matched by its _NET_WM_PID, its process or one it started, or any window without
// that property) and the first moment the screen over that window shows its content. The root's damage (XDamage) tells when
// the screen changed; what is on the screen is read back from the root (ReadScreen), which
// sees the composed pixels when a compositing manager runs. "Drawn" means the window's area
// holds more than one colour: a plain fill, such as the background a toolkit clears the window
// to when it is mapped, does not count, and the desktop must be a plain colour.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "harness/process/child_process.h"

// Xlib's connection, declared here so that users of the watch do not take in Xlib's macros
// (None, Bool, Status ...), which clash with other libraries' names.
struct _XDisplay;

namespace harness {

// An X resource id (Window, Damage).
using XResource = unsigned long;

struct ShownWindow {
  XResource window = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  Clock::time_point mapped;
  Clock::time_point drawn;
};

class WindowWatch {
 public:
  // Starts watching the display's root: from here on no map or screen change is missed.
  explicit WindowWatch(_XDisplay* display);
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Empty when the server can be watched; otherwise why not.
  const std::string& Error() const { return m_error; }

  // Waits, on events only, until a window of process `pid` (or of one it started) is mapped and
  // drawn on the screen. Empty, with the reason in `why`, when the deadline passes first or the
  // process ends (`pidFd` becomes readable).
  std::optional<ShownWindow> WaitUntilDrawn(pid_t pid, int pidFd, Clock::time_point deadline,
                                            std::string& why);

 private:
  bool IsWindowOf(XResource window, pid_t pid);
  bool ShowsContent(const ShownWindow& shown);

  _XDisplay* m_display;
  XResource m_root;
  int m_damageEventBase = 0;
  XResource m_damage = 0;
  std::string m_error;
};

}  // namespace harness
