// Starts Xvfb with -displayfd 1: the server writes its display number on its standard output once
// it accepts connections, so the wait for it is a read of that pipe with a deadline.
#include "harness/x/xvfb_server.h"

#include <signal.h>

#include "harness/process/child_environment.h"

namespace harness {

XvfbServer::XvfbServer(const XvfbOptions& options) {
  const std::string screen =
      std::to_string(options.width) + "x" + std::to_string(options.height) + "x24";
  std::vector<std::string> argv{XVFB_PATH, "-displayfd", "1",   "-screen", "0",
                                screen,    "-nolisten",  "tcp", "-noreset"};
  if (options.blackBackground) argv.push_back("-br");
  if (options.dpi > 0) argv.insert(argv.end(), {"-dpi", std::to_string(options.dpi)});
  m_server = std::make_unique<ChildProcess>(
      argv, EnvironmentWith({}), ChildStreams{.out = Stream::kPipe, .err = Stream::kDiscard});
  if (!m_server->Started()) {
    m_error = "Xvfb did not start";
    return;
  }
  const auto number = m_server->ReadLine(Clock::now() + options.startDeadline);
  if (!number || number->empty()) {
    m_error = "Xvfb named no display";
    return;
  }
  m_display = ":" + *number;
}

XvfbServer::~XvfbServer() {
  Stop(SIGTERM);
}

void XvfbServer::Stop(int signal) {
  if (m_server) m_server->Stop(signal);
}

}  // namespace harness
