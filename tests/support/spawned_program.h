// A program started in the background whose standard output and error come back through pipes.
// Every wait is on the pipes (poll) up to a deadline, never on time alone; the program is killed
// and reaped with the object unless it has been waited for.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_environment.h"

namespace testsupport {

class SpawnedProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // `env` adds to or replaces entries of this process's environment; an empty value removes
  // one. With `discardError` the standard error goes to /dev/null (for servers whose messages
  // nobody reads, so that a full pipe never stops them).
  SpawnedProgram(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env, bool discardError = false) {
    int out[2];
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (!discardError && pipe2(err, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    std::vector<std::string> envText = EnvironmentWith(env);
    std::vector<char*> envp = NullTerminated(envText);
    std::vector<std::string> args = argv;
    std::vector<char*> argp = NullTerminated(args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (discardError) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    }
    if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) {
      m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err[1] >= 0) close(err[1]);
    m_fds[0] = out[0];
    m_fds[1] = err[0];
  }

  ~SpawnedProgram() {
    Stop(SIGKILL);
    for (int fd : m_fds) {
      if (fd >= 0) close(fd);
    }
  }

  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  // Sends `signal` to the program unless it has been waited for, and waits for its end.
  void Stop(int signal) {
    if (m_pid <= 0) return;
    kill(m_pid, signal);
    Reap();
  }

  bool Started() const { return m_pid > 0 || m_exitCode.has_value(); }
  pid_t Pid() const { return m_pid; }
  // What the program wrote on its standard output so far, lines read with ReadLine included.
  const std::string& Out() const { return m_text[0]; }
  // What the program wrote on its standard error so far.
  const std::string& Err() const { return m_text[1]; }

  // The next line of standard output without its end; none when the output ended first or
  // nothing came before the deadline.
  std::optional<std::string> ReadLine(Clock::time_point deadline) {
    for (;;) {
      std::string& out = m_text[0];
      const std::size_t end = out.find('\n', m_outRead);
      if (end != std::string::npos) {
        std::string line = out.substr(m_outRead, end - m_outRead);
        m_outRead = end + 1;
        return line;
      }
      if (!Pump(deadline)) return std::nullopt;
    }
  }

  // The complete lines of standard output that have arrived, without waiting.
  std::vector<std::string> LinesSoFar() {
    Pump(Clock::now());
    std::vector<std::string> lines;
    for (std::size_t end; (end = m_text[0].find('\n', m_outRead)) != std::string::npos;) {
      lines.push_back(m_text[0].substr(m_outRead, end - m_outRead));
      m_outRead = end + 1;
    }
    return lines;
  }

  // Waits until both outputs have ended, then for the program's end; answers its exit code
  // (-1 when a signal ended it), or none when the outputs were still open at the deadline.
  std::optional<int> WaitForExit(Clock::time_point deadline) {
    while (m_fds[0] >= 0 || m_fds[1] >= 0) {
      if (!Pump(deadline)) {
        if (m_fds[0] >= 0 || m_fds[1] >= 0) return std::nullopt;
      }
    }
    if (m_pid > 0) Reap();
    return m_exitCode;
  }

 private:
  // Reads what one wait on the open pipes brings; false when the deadline passed with nothing
  // or no pipe is open any more.
  bool Pump(Clock::time_point deadline) {
    pollfd fds[2];
    nfds_t count = 0;
    int which[2];
    for (int i = 0; i < 2; ++i) {
      if (m_fds[i] < 0) continue;
      fds[count] = {m_fds[i], POLLIN, 0};
      which[count++] = i;
    }
    if (count == 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    const int ready = poll(fds, count, static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return false;
    for (nfds_t k = 0; k < count; ++k) {
      if (fds[k].revents == 0) continue;
      const int i = which[k];
      char chunk[4096];
      const ssize_t n = read(m_fds[i], chunk, sizeof chunk);
      if (n > 0) {
        m_text[i].append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(m_fds[i]);
        m_fds[i] = -1;
      }
    }
    return true;
  }

  void Reap() {
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
  }

  pid_t m_pid = -1;
  int m_fds[2] = {-1, -1};  // standard output, standard error
  std::string m_text[2];
  std::size_t m_outRead = 0;
  std::optional<int> m_exitCode;
};

}  // namespace testsupport
