// The standard output handle: WriteFile makes one attempt and never waits or raises a signal,
// whatever the output is (a pipe with room, a full pipe, a pipe without a reader, a full
// socket).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/win32.h"

namespace platform {
namespace {

// Points file descriptor 1 at `fd` for the life of the object.
class ScopedStdout {
 public:
  explicit ScopedStdout(int fd) : m_saved(dup(1)) { dup2(fd, 1); }
  ~ScopedStdout() {
    dup2(m_saved, 1);
    close(m_saved);
  }
  ScopedStdout(const ScopedStdout&) = delete;
  ScopedStdout& operator=(const ScopedStdout&) = delete;

 private:
  int m_saved;
};

// Writes into a non-blocking descriptor until it takes no more.
void Fill(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0 || errno == EINTR) {
  }
  fcntl(fd, F_SETFL, flags);
}

TEST(StandardOutput, WriteFileNeverWaitsAndNeverRaisesASignal) {
  const std::string line = "ACPI Device Type: 2\n";
  const struct {
    const char* what;
    bool socket;
    bool full;
    bool readerGone;
    BOOL ok;
    DWORD written;
    DWORD error;
  } cases[] = {
      {"pipe with room", false, false, false, TRUE, 20, 0},
      {"full pipe", false, true, false, TRUE, 0, 0},
      {"pipe without a reader", false, false, true, FALSE, 0, ERROR_NO_DATA},
      {"socket with room", true, false, false, TRUE, 20, 0},
      {"full socket", true, true, false, TRUE, 0, 0},
      {"socket without a reader", true, false, true, FALSE, 0, ERROR_NO_DATA},
  };
  // The default disposition: a SIGPIPE raised by the write would end this test program.
  struct sigaction old {};
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &old);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(c.socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends)
                       : pipe2(ends, O_CLOEXEC),
              0);
    const int reader = ends[0];
    const int writer = ends[1];
    if (c.full) Fill(writer);
    if (c.readerGone) close(reader);
    DWORD written = 99;
    BOOL ok;
    {
      ScopedStdout out(writer);
      SetLastError(0);
      ok = WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
                     &written, nullptr);
    }
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(written, c.written);
    if (!c.ok) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    if (!c.full && !c.readerGone) {
      std::string got(line.size(), '\0');
      EXPECT_EQ(read(reader, got.data(), got.size()), static_cast<ssize_t>(line.size()));
      EXPECT_EQ(got, line);
    }
    if (!c.readerGone) close(reader);
    close(writer);
  }
  sigaction(SIGPIPE, &old, nullptr);
}

TEST(StandardOutput, OnlyTheStandardOutputHandleIsWritten) {
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
  EXPECT_EQ(GetStdHandle(static_cast<DWORD>(-10)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(reinterpret_cast<HANDLE>(0x7770), "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "x", 1, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace platform
