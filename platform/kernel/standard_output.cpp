// The standard output handle and WriteFile on it: one attempt that never waits, over the
// process's file descriptor 1 (see platform/kernel_standard_output.h).
//
// The descriptor's file status flags are shared with every process that holds the same open
// pipe or terminal, so O_NONBLOCK is never set on it: that would change the writes of the
// other processes too. A socket takes MSG_DONTWAIT per call; anything else is polled with a
// zero time-out and written only when it is ready. A pipe that polls ready has room for a
// write of up to PIPE_BUF bytes, which then goes in whole, at once. (Another process writing
// to the same pipe between the poll and the write could still make that write wait.)
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "kernel/handle_table.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_standard_output.h"

namespace platform {
namespace {

constexpr int kStandardOutputFd = 1;

class StandardOutput : public KernelObject {};

// Blocks SIGPIPE on this thread for the life of the object; a SIGPIPE raised meanwhile by this
// thread's write is taken off the pending set before the mask is restored, so it is never
// delivered, whatever the process's disposition for it.
class ScopedNoSigpipe {
 public:
  ScopedNoSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
    m_wasPending = IsPending();
  }
  ~ScopedNoSigpipe() {
    if (!m_wasPending && IsPending() && !sigismember(&m_old, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec none{};
      while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }
  ScopedNoSigpipe(const ScopedNoSigpipe&) = delete;
  ScopedNoSigpipe& operator=(const ScopedNoSigpipe&) = delete;

 private:
  static bool IsPending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t m_old{};
  bool m_wasPending = false;
};

// One write attempt that does not wait: the bytes written, 0 when the output is not ready, or
// -1 with errno set.
ssize_t WriteWithoutWaiting(int fd, const void* data, std::size_t size) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  ScopedNoSigpipe noSigpipe;
  if (S_ISSOCK(st.st_mode)) {
    ssize_t n = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : n;
  }
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return -1;
  // A pipe without a reader polls as an error; the write below reports it as EPIPE.
  if (ready == 0 || (p.revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return 0;
  ssize_t n;
  do {
    n = write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : n;
}

}  // namespace
}  // namespace platform

HANDLE GetStdHandle(DWORD which) {
  if (which != STD_OUTPUT_HANDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  static const HANDLE output = platform::InsertHandle(std::make_unique<platform::StandardOutput>());
  return output;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (platform::LookupHandleAs<platform::StandardOutput>(file) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (written == nullptr || overlapped != nullptr || (buffer == nullptr && size != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *written = 0;
  if (size == 0) return TRUE;
  ssize_t n = platform::WriteWithoutWaiting(platform::kStandardOutputFd, buffer, size);
  if (n < 0) {
    SetLastError(errno == EPIPE ? ERROR_NO_DATA : ERROR_WRITE_FAULT);
    return FALSE;
  }
  *written = static_cast<DWORD>(n);
  return TRUE;
}
