// A virtual X server of its own for one test: Xvfb on a free display that it picks itself
// (-displayfd), with one screen of the given size at 24 bits, no TCP. The server is ended and
// reaped with the object.
#pragma once

#include <memory>
#include <string>

#include "spawned_program.h"

namespace testsupport {

class XvfbServer {
 public:
  XvfbServer(int width, int height);
  // Ends the server with SIGTERM, so that it removes its socket and lock file.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Empty when the server did not come up.
  const std::string& Display() const { return m_display; }
  // Why the server did not come up.
  const std::string& Error() const { return m_error; }

 private:
  std::unique_ptr<SpawnedProgram> m_server;
  std::string m_display;
  std::string m_error;
};

}  // namespace testsupport
