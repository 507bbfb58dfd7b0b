// A child process driven through pipes: commands go to its standard input, answers come back
// as lines on its standard output. Tests wait only on those pipes and on the process's exit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "child_environment.h"

namespace testsupport {

class ChildProcess {
 public:
  // Starts `program` with one argument; `env` adds to (or, with an empty value, removes from)
  // this process's environment.
  ChildProcess(const std::string& program, const std::string& argument,
               const std::map<std::string, std::string>& env) {
    // A child that has died must not take the test down when it is written to.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    std::vector<std::string> envText = EnvironmentWith(env);
    std::vector<char*> envp = NullTerminated(envText);
    std::string arg0 = program;
    std::string arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_toChild = in[1];
    m_fromChild = out[0];
  }

  ~ChildProcess() {
    CloseInput();
    if (m_fromChild >= 0) ::close(m_fromChild);
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  void Send(char command) {
    if (m_toChild >= 0) (void)!::write(m_toChild, &command, 1);
  }

  // The next line of output without its line end; "<eof>" when the child has gone.
  std::string ReadLine() {
    std::string line;
    char c;
    while (true) {
      ssize_t n = ::read(m_fromChild, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "<eof>";
      if (c == '\n') return line;
      line += c;
    }
  }

  std::string Ask(char command) {
    Send(command);
    return ReadLine();
  }

  void CloseInput() {
    if (m_toChild >= 0) ::close(m_toChild);
    m_toChild = -1;
  }

  void Kill(int signal) { ::kill(m_pid, signal); }

  // Waits for the child's end and returns its wait status.
  int Wait() {
    int status = -1;
    if (m_pid > 0) {
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
      m_pid = -1;
    }
    return status;
  }

 private:
  pid_t m_pid = -1;
  int m_toChild = -1;
  int m_fromChild = -1;
};

}  // namespace testsupport
