// A Unix socket that takes connections into its backlog and never reads from them: a bus that
// never answers. It can tell how many connections have come, without answering any.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace harness {

class SilentSocket {
 public:
  explicit SilentSocket(const std::filesystem::path& path) : m_path(path.string()) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_path.size() >= sizeof address.sun_path) return;
    m_path.copy(address.sun_path, m_path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
      ::close(fd);
      return;
    }
    m_fd = fd;
  }
  ~SilentSocket() {
    for (int fd : m_taken) ::close(fd);
    if (m_fd >= 0) ::close(m_fd);
  }
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  bool Listening() const { return m_fd >= 0; }
  // Its D-Bus address.
  std::string Address() const { return "unix:path=" + m_path; }

  // The connections that came since the last call: each is taken from the backlog and kept
  // open, still unanswered, so a client still waiting sees no difference.
  int TakeConnections() {
    int taken = 0;
    for (int fd; m_fd >= 0 && (fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
      m_taken.push_back(fd);
      ++taken;
    }
    return taken;
  }

 private:
  std::string m_path;
  int m_fd = -1;
  std::vector<int> m_taken;
};

}  // namespace harness
