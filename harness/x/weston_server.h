// Weston, the reference Wayland compositor, on its headless backend with XWayland: an X server
// whose window manager is Weston's own, which places new windows itself as Wayland desktops do.
// Weston picks the X display's number; its runtime folder is a private one, removed with the
// object. Up means that the X server answers and Weston's window manager has taken the screen.
// The headless backend has no input devices: XWayland's windows never hold the keyboard focus,
// so keys sent through XTEST reach none of them; XTEST's pointer does reach them.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "harness/process/child_process.h"

namespace harness {

struct WestonOptions {
  int width = 0;
  int height = 0;
  // How long Weston and its X server may take to come up.
  std::chrono::seconds startDeadline = std::chrono::seconds(30);
};

class WestonServer {
 public:
  explicit WestonServer(const WestonOptions& options);
  // Ends Weston (SIGTERM; XWayland ends with it) and removes the runtime folder.
  ~WestonServer();
  WestonServer(const WestonServer&) = delete;
  WestonServer& operator=(const WestonServer&) = delete;

  // The X display (":N"); empty when Weston or its X server did not come up.
  const std::string& Display() const { return m_display; }
  // Why not.
  const std::string& Error() const { return m_error; }

 private:
  std::string m_runtime;
  std::unique_ptr<ChildProcess> m_weston;
  std::string m_display;
  std::string m_error;
};

}  // namespace harness
