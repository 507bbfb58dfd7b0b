// A virtual X server of its own for one test or benchmark: Xvfb on a free display that it picks
// itself (-displayfd), with one screen of the given size at 24 bits, no TCP. The server is ended
// and reaped with the object.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "harness/process/child_process.h"

namespace harness {

struct XvfbOptions {
  int width = 0;
  int height = 0;
  // A black root window (-br) instead of the server's grey weave.
  bool blackBackground = false;
  // The screen's resolution in dots per inch; 0 leaves the server's own.
  int dpi = 96;
  // How long the server may take to accept connections.
  std::chrono::seconds startDeadline = std::chrono::seconds(30);
};

class XvfbServer {
 public:
  explicit XvfbServer(const XvfbOptions& options);
  // Ends the server with SIGTERM, so that it removes its socket and lock file.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Ends the server now with `signal` (SIGTERM, or SIGKILL for a server that dies) and reaps
  // it: its clients' connections break.
  void Stop(int signal);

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
