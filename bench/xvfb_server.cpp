// Starting Xvfb on a free display: it writes the display number to an inherited pipe once it
// accepts connections, so the start is waited for on that pipe, with a deadline.
#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "demo/compositor.h"

namespace bench {

namespace {

constexpr auto kStartDeadline = std::chrono::seconds(10);

// The first line written to `fd`, or an empty string when none comes before the deadline.
std::string ReadLine(int fd, demo::Clock::time_point deadline) {
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const int left = demo::MillisecondsUntil(deadline);
    pollfd entry{fd, POLLIN, 0};
    if (left == 0 || poll(&entry, 1, left) <= 0) return {};
    char chunk[16];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) return {};
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

XvfbServer::XvfbServer(bool compositor) {
  Start();
  if (m_error.empty() && compositor) {
    m_compositor =
        demo::StartCompositor(m_display, demo::EnvironmentWith({}, {"DISPLAY=" + m_name}), m_error);
  }
}

XvfbServer::~XvfbServer() {
  if (m_display != nullptr) XCloseDisplay(m_display);
  m_compositor.reset();
  m_server.reset();
}

void XvfbServer::Start() {
  if (demo::FindInPath("Xvfb").empty()) {
    m_error = "Xvfb is not installed";
    return;
  }
  // The read end stays here; the write end is the one descriptor Xvfb inherits for -displayfd.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    m_error = "no pipe for Xvfb's display number";
    return;
  }
  if (fcntl(ends[1], F_SETFD, 0) == 0) {
    m_server = std::make_unique<demo::ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp", "-br", "-noreset"},
        demo::EnvironmentWith({}, {}), true);
  }
  close(ends[1]);
  const std::string number = m_server && m_server->Started()
                                 ? ReadLine(ends[0], demo::Clock::now() + kStartDeadline)
                                 : std::string();
  close(ends[0]);
  if (number.empty()) {
    m_error = "Xvfb did not start";
    return;
  }
  m_name = ":" + number;
  m_display = XOpenDisplay(m_name.c_str());
  if (m_display == nullptr) m_error = "no connection to Xvfb";
}

}  // namespace bench
