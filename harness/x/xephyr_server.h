// A nested X server of its own for one test: Xephyr, shown in the windows of another server
// (the test's Xvfb), on a free display that it picks itself (-displayfd), with several screens
// joined side by side into one root by Xinerama, at 96 dpi, no TCP. Xvfb cannot lay out two
// monitors (with +xinerama both screens lie at 0,0); Xephyr's Xinerama lists its screens where
// each lies. Its RandR lists only the first. The server is ended and reaped with the object.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harness/process/child_process.h"

namespace harness {

// A screen of the nested server: its size, and where its window lies on the host's screen
// (Xinerama puts the screens side by side in order, whatever the host places them).
struct XephyrScreen {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

class XephyrServer {
 public:
  XephyrServer(const std::string& hostDisplay, const std::vector<XephyrScreen>& screens,
               std::chrono::seconds startDeadline = std::chrono::seconds(30));
  // Ends the server with SIGTERM, so that it removes its socket and lock file.
  ~XephyrServer();
  XephyrServer(const XephyrServer&) = delete;
  XephyrServer& operator=(const XephyrServer&) = delete;

  // Empty when the server did not come up.
  const std::string& Display() const { return m_display; }
  // Why the server did not come up.
  const std::string& Error() const { return m_error; }

 private:
  std::unique_ptr<ChildProcess> m_server;
  std::string m_display;
  std::string m_error;
};

}  // namespace harness
