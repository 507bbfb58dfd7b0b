// Starts Xvfb with -displayfd 1: the server writes its display number on its standard output once
// it accepts connections, so the wait for it is a read of that pipe with a deadline.
#include "xvfb_server.h"

#include <chrono>

namespace testsupport {

XvfbServer::XvfbServer(int width, int height) {
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  m_server = std::make_unique<SpawnedProgram>(
      std::vector<std::string>{XVFB_PATH, "-displayfd", "1", "-screen", "0", screen, "-nolisten",
                               "tcp", "-noreset", "-dpi", "96"},
      std::map<std::string, std::string>{}, /*discardError=*/true);
  if (!m_server->Started()) {
    m_error = "Xvfb did not start";
    return;
  }
  const auto number = m_server->ReadLine(SpawnedProgram::Clock::now() + std::chrono::seconds(30));
  if (!number || number->empty()) {
    m_error = "Xvfb named no display";
    return;
  }
  m_display = ":" + *number;
}

XvfbServer::~XvfbServer() {
  if (m_server) m_server->Stop(SIGTERM);
}

}  // namespace testsupport
