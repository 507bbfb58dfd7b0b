// A program started by the demo or a benchmark with posix_spawn: its start time, a pidfd that
// becomes readable when it ends (so waits are event-driven with a deadline), and its end:
// SIGTERM, SIGKILL after a grace period, always reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace demo {

using Clock = std::chrono::steady_clock;

// What is left until the deadline as a poll timeout: whole milliseconds, 0 once it has passed.
int MillisecondsUntil(Clock::time_point deadline);

class ChildProcess {
 public:
  // Starts argv[0] (a path, or a name looked up in PATH) with this environment. With `quiet`,
  // its standard output and error go to /dev/null; otherwise they are this process's.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               bool quiet);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0 && m_pidFd >= 0; }
  pid_t Pid() const { return m_pid; }
  // Readable once the process has ended.
  int PidFd() const { return m_pidFd; }
  // The moment just before the spawn.
  Clock::time_point StartTime() const { return m_start; }

  // Waits until the process ends or the deadline passes; its wait status when it ended.
  std::optional<int> WaitForExit(Clock::time_point deadline);
  // Asks the process to end (SIGTERM), kills it when it is still there after `grace`, and
  // reaps it. Does nothing once it has been reaped.
  void End(std::chrono::milliseconds grace = std::chrono::seconds(2));

 private:
  pid_t m_pid = -1;
  int m_pidFd = -1;
  Clock::time_point m_start;
  std::optional<int> m_status;
};

// The full path of `name` found in PATH, or an empty string.
std::string FindInPath(const std::string& name);

// This process's environment without the variables named in `dropped` or set in `added`, then
// `added` ("NAME=value" each).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& dropped,
                                         const std::vector<std::string>& added);

}  // namespace demo
