// Starts Xephyr with -displayfd 1 in the host's DISPLAY: the server writes its display number on
// its standard output once it accepts connections, so the wait for it is a read of that pipe
// with a deadline.
#include "harness/x/xephyr_server.h"

#include <signal.h>

#include "harness/process/child_environment.h"

namespace harness {

XephyrServer::XephyrServer(const std::string& hostDisplay, const std::vector<XephyrScreen>& screens,
                           std::chrono::seconds startDeadline) {
  std::vector<std::string> argv{XEPHYR_PATH, "-displayfd", "1",    "-nolisten",
                                "tcp",       "-noreset",   "-dpi", "96"};
  if (screens.size() > 1) argv.push_back("+xinerama");
  for (const XephyrScreen& s : screens) {
    argv.insert(argv.end(), {"-screen", std::to_string(s.width) + "x" + std::to_string(s.height) +
                                            "+" + std::to_string(s.x) + "+" + std::to_string(s.y)});
  }
  m_server =
      std::make_unique<ChildProcess>(argv, EnvironmentWith({{"DISPLAY", hostDisplay}}),
                                     ChildStreams{.out = Stream::kPipe, .err = Stream::kDiscard});
  if (!m_server->Started()) {
    m_error = "Xephyr did not start";
    return;
  }
  const auto number = m_server->ReadLine(Clock::now() + startDeadline);
  if (!number || number->empty()) {
    m_error = "Xephyr named no display";
    return;
  }
  m_display = ":" + *number;
}

XephyrServer::~XephyrServer() {
  if (m_server) m_server->Stop(SIGTERM);
}

}  // namespace harness
