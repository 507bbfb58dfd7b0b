// Starting a child program through posix_spawn with its pipes, reading them and waiting for
// and ending it through a pidfd.
#include "harness/process/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace harness {

namespace {

// The constructor spawns the program and keeps this process's pipe ends and a pidfd; after that,
// output is gathered in m_text, which only Pump extends. ReadLine, LinesSoFar, WaitForError and
// WaitForExit examine what has arrived and call Pump for more, so a program that fills a pipe
// stays blocked until one of them runs. Only Reap sets m_status, and from then on Stop and End do
// nothing, so no signal can reach a process that has reused the pid.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Waits until `fd` is readable or the deadline passes; true when readable.
bool WaitReadable(int fd, Clock::time_point deadline) {
  // An interrupted poll starts again with the time left recomputed, so signals cannot stretch the
  // deadline.
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A negative timeout would make poll wait forever, so a passed deadline becomes 0;
  // time_point::max() is cut to INT_MAX, about 24 days.
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, ChildStreams streams) {
  // The child's ends of its pipes: standard input, output and error.
  int childEnds[3] = {-1, -1, -1};
  bool piped = true;
  if (streams.input) {
    int ends[2];
    // Close-on-exec keeps this process's ends out of the program: if it held a copy of the write
    // end, CloseInput would never give it an end of input. The dup2 copies made below do not carry
    // the flag.
    piped = pipe2(ends, O_CLOEXEC) == 0;
    if (piped) {
      childEnds[0] = ends[0];
      m_input = ends[1];
      // A program that has ended must not take this one down when it is written to.
      signal(SIGPIPE, SIG_IGN);
    }
  }
  const Stream outputs[2] = {streams.out, streams.err};
  for (int i = 0; i < 2 && piped; ++i) {
    int ends[2];
    if (outputs[i] != Stream::kPipe) continue;
    piped = pipe2(ends, O_CLOEXEC) == 0;
    if (piped) {
      m_outputs[i] = ends[0];
      // Output 0 goes to descriptor 1 and output 1 to descriptor 2, hence the shift by one.
      childEnds[i + 1] = ends[1];
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (childEnds[fd] >= 0) posix_spawn_file_actions_adddup2(&actions, childEnds[fd], fd);
  }
  for (int i = 0; i < 2; ++i) {
    if (outputs[i] == Stream::kDiscard) {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO + i, "/dev/null", O_WRONLY, 0);
    }
  }
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  m_start = Clock::now();
  pid_t pid = 0;
  if (piped && posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    // The pid still names this program even if it has already ended, because it has not been
    // reaped.
    m_pidFd = pidfd_open(pid, 0);
    if (m_pidFd >= 0) {
      m_pid = pid;
    } else {
      // Without a pidfd no wait could have a deadline: the program is not kept.
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, reading the outputs would never come to an end.
  for (int fd : childEnds) {
    if (fd >= 0) close(fd);
  }
}

ChildProcess::~ChildProcess() {
  CloseInput();
  // Reap polls the pidfd, so it is closed only after this.
  End();
  for (int fd : {m_outputs[0], m_outputs[1], m_pidFd}) {
    if (fd >= 0) close(fd);
  }
}

void ChildProcess::Send(char byte) {
  if (m_input >= 0) (void)!write(m_input, &byte, 1);
}

void ChildProcess::CloseInput() {
  if (m_input >= 0) close(m_input);
  m_input = -1;
}

std::optional<std::string> ChildProcess::ReadLine(Clock::time_point deadline) {
  for (;;) {
    const std::string& out = m_text[0];
    // With "ab\ncd" the first call returns "ab" and moves m_outRead to 3; "cd" is not returned
    // until its newline arrives, even if the output ends, but Out() shows it.
    const std::size_t end = out.find('\n', m_outRead);
    if (end != std::string::npos) {
      std::string line = out.substr(m_outRead, end - m_outRead);
      m_outRead = end + 1;
      return line;
    }
    if (!Pump(deadline)) return std::nullopt;
  }
}

std::vector<std::string> ChildProcess::LinesSoFar() {
  // A deadline of now makes this a single poll without waiting, which takes at most 4096 bytes
  // from each pipe.
  Pump(Clock::now());
  std::vector<std::string> lines;
  for (std::size_t end; (end = m_text[0].find('\n', m_outRead)) != std::string::npos;) {
    lines.push_back(m_text[0].substr(m_outRead, end - m_outRead));
    m_outRead = end + 1;
  }
  return lines;
}

bool ChildProcess::WaitForError(std::string_view text, std::size_t times,
                                Clock::time_point deadline) {
  for (;;) {
    std::size_t found = 0;
    // The count covers everything since the start, not just new text, and matches do not overlap:
    // "aa" occurs twice in "aaaa".
    for (std::size_t at = m_text[1].find(text); at != std::string::npos;
         at = m_text[1].find(text, at + text.size())) {
      ++found;
    }
    if (found >= times) return true;
    if (!Pump(deadline)) return false;
  }
}

std::optional<int> ChildProcess::WaitForExit(Clock::time_point deadline) {
  // The pipes are drained before reaping, since a program blocked on a full pipe would never exit.
  // A descendant that inherited a write end also prolongs this loop.
  while (m_outputs[0] >= 0 || m_outputs[1] >= 0) {
    if (!Pump(deadline) && (m_outputs[0] >= 0 || m_outputs[1] >= 0)) return std::nullopt;
  }
  Reap(deadline);
  return m_status;
}

void ChildProcess::Stop(int signal) {
  if (m_status || m_pid <= 0) return;
  kill(m_pid, signal);
  // The signal must be one that ends the program, as this wait has no practical limit and reads no
  // output meanwhile.
  Reap(Clock::time_point::max());
}

void ChildProcess::End(std::chrono::milliseconds grace) {
  if (m_status || m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  if (!Reap(Clock::now() + grace)) Stop(SIGKILL);
}

bool ChildProcess::Pump(Clock::time_point deadline) {
  pollfd entries[2];
  nfds_t count = 0;
  int which[2];
  for (int i = 0; i < 2; ++i) {
    if (m_outputs[i] < 0) continue;
    entries[count] = {m_outputs[i], POLLIN, 0};
    // Closed pipes are left out, so positions shift: with only standard error open, entries[0]
    // belongs to stream 1.
    which[count++] = i;
  }
  if (count == 0) return false;
  const int ready = poll(entries, count, MillisecondsUntil(deadline));
  // An interruption counts as progress; looping callers simply come back with the same deadline.
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  for (nfds_t k = 0; k < count; ++k) {
    // A hang-up sets revents without POLLIN, and the read then returns 0 and closes the pipe.
    if (entries[k].revents == 0) continue;
    const int i = which[k];
    char chunk[4096];
    const ssize_t n = read(m_outputs[i], chunk, sizeof chunk);
    if (n > 0) {
      m_text[i].append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(m_outputs[i]);
      m_outputs[i] = -1;
    }
  }
  return true;
}

bool ChildProcess::Reap(Clock::time_point deadline) {
  if (m_status || m_pid <= 0) return m_status.has_value();
  if (!WaitReadable(m_pidFd, deadline)) return false;
  int status = 0;
  // The readable pidfd means the process has ended, so this collects its status without blocking.
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_status = status;
  return true;
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace harness
