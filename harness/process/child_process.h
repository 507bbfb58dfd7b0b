// A program started by the demo, a benchmark or a test with posix_spawn: its start time, a pidfd
// that becomes readable when it ends (so waits are event-driven with a deadline), optionally
// pipes to its standard input and from its standard output and error, and its end: a signal,
// always reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

using Clock = std::chrono::steady_clock;

// What is left until the deadline as a poll timeout: whole milliseconds, 0 once it has passed.
int MillisecondsUntil(Clock::time_point deadline);

// Where one of the program's output streams goes.
enum class Stream {
  kInherit,  // this process's own
  kDiscard,  // /dev/null
  kPipe,     // a pipe read by this object
};

struct ChildStreams {
  // A pipe to the program's standard input (Send, CloseInput).
  bool input = false;
  Stream out = Stream::kInherit;
  Stream err = Stream::kInherit;
};

// Standard output and error to /dev/null.
inline constexpr ChildStreams kQuiet{.out = Stream::kDiscard, .err = Stream::kDiscard};

// The exit code in a wait status; -1 when a signal ended the process.
int ExitCode(int status);

class ChildProcess {
 public:
  // Starts argv[0] (a path, or a name looked up in PATH) with this whole environment.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               ChildStreams streams);
  // Ends the process as End() does.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0 && m_pidFd >= 0; }
  pid_t Pid() const { return m_pid; }
  // Readable once the process has ended.
  int PidFd() const { return m_pidFd; }
  // The moment just before the spawn.
  Clock::time_point StartTime() const { return m_start; }

  // Writes one byte to the program's standard input.
  void Send(char byte);
  // Closes the program's standard input: it reads the end of its input.
  void CloseInput();

  // The next line of piped standard output without its end; none when the output ended first
  // or nothing came before the deadline.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // The complete lines of piped standard output that have arrived and were not read yet,
  // without waiting.
  std::vector<std::string> LinesSoFar();
  // What the program wrote so far on its piped standard output (lines read included) and
  // error.
  const std::string& Out() const { return m_text[0]; }
  const std::string& Err() const { return m_text[1]; }

  // Waits until the piped standard error holds `text` at least `times` times; false when the
  // deadline passed or the output ended first.
  bool WaitForError(std::string_view text, std::size_t times, Clock::time_point deadline);
  // Waits until the piped outputs have ended and the process has ended, or the deadline
  // passes; its wait status when it ended.
  std::optional<int> WaitForExit(Clock::time_point deadline);
  // Sends `signal` unless the process has been reaped, and waits for its end.
  void Stop(int signal);
  // Asks the process to end (SIGTERM), kills it when it is still there after `grace`, and
  // reaps it. Does nothing once it has been reaped.
  void End(std::chrono::milliseconds grace = std::chrono::seconds(2));

 private:
  // Reads what one wait on the open output pipes brings; false when the deadline passed with
  // nothing or no pipe is open any more.
  bool Pump(Clock::time_point deadline);
  // Waits for the pidfd up to the deadline and reaps the process; false when it still runs.
  bool Reap(Clock::time_point deadline);

  pid_t m_pid = -1;
  int m_pidFd = -1;
  int m_input = -1;
  int m_outputs[2] = {-1, -1};  // standard output, standard error
  std::string m_text[2];
  std::size_t m_outRead = 0;
  Clock::time_point m_start;
  std::optional<int> m_status;
};

// The full path of `name` found in PATH, or an empty string.
std::string FindInPath(const std::string& name);

}  // namespace harness
