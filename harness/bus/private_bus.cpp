// Starts and stops the private dbus-daemon; DBUS_DAEMON_PATH is the one found at configuration.
#include "harness/bus/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <vector>

extern char** environ;

namespace harness {
namespace {

// How long the daemon may take to print its address; it takes milliseconds.
constexpr auto kStartDeadline = std::chrono::seconds(10);

}  // namespace

PrivateBus::PrivateBus() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bustest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    m_error = "no temporary folder";
    return;
  }
  m_dir = pattern;
  // A bus of the session type: anyone who can reach the socket may connect, own names and
  // send; no service folders, so nothing is ever started on demand.
  const std::filesystem::path config = m_dir / "bus.conf";
  std::ofstream(config)
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:path="
      << (m_dir / "bus").string()
      << "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    m_error = "no pipe";
    return;
  }
  // The daemon writes its address to descriptor 3 of its own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  std::vector<std::string> args = {DBUS_DAEMON_PATH, "--nofork", "--nopidfile",
                                   "--config-file=" + config.string(), "--print-address=3"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    m_pid = -1;
    close(pipeFds[0]);
    m_error = "dbus-daemon did not start";
    return;
  }

  // The address is one line; wait for it, or for the pipe to close, up to the deadline.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{pipeFds[0], POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[256];
    const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  const std::size_t end = text.find('\n');
  if (end == std::string::npos) {
    m_error = "dbus-daemon printed no address";
    return;
  }
  m_address = text.substr(0, end);
}

void PrivateBus::Stop() {
  if (m_pid > 0 && kill(m_pid, SIGSTOP) == 0) m_stopped = true;
}

void PrivateBus::Resume() {
  if (m_pid > 0 && m_stopped && kill(m_pid, SIGCONT) == 0) m_stopped = false;
}

PrivateBus::~PrivateBus() {
  Resume();  // a stopped daemon would keep SIGTERM pending
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ignored;
  if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
}

}  // namespace harness
