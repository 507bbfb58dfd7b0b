// The Linux host's device files: a device name NAME is a Unix stream socket at
// DeviceSocketDir(file root)/NAME, served by another process (the ACPI control-driver simulator).
// Each open handle is one connection; each control request is one request and one answer of the
// device wire (platform/device_wire.h).
//
// A driver answers in microseconds, but the process at the socket may hang (stopped, deadlocked,
// or not a driver at all). So the connect and every request are bounded in real time
// (DeviceBound): past the bound the open or the request fails with ERROR_SEM_TIMEOUT, and
// a request's connection is dropped, so the handle's later requests fail at once.
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/handle_table.h"
#include "linux/host.h"
#include "platform/device_wire.h"

namespace platform {
namespace {

namespace wire = devicewire;
using Clock = std::chrono::steady_clock;

constexpr long kDefaultTimeoutMs = 250;
// A day: enough to sit in a debugger, and far from overflowing a timeval or poll's int.
constexpr long kMaxTimeoutMs = 24L * 60 * 60 * 1000;

// Set once the process has begun to end (exit). A device handle the program left open is then
// reclaimed, not closed by the program: its connection just ends, without the close message, so
// the serving side can tell a program that closed its handle from one that ended with it open.
std::atomic<bool> g_processEnding{false};

void MarkProcessEnding() {
  g_processEnding = true;
}

void WatchProcessEnd() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The handle table is made first, so this handler, registered after it, runs before the
    // table and the handles still in it are destroyed at exit.
    OpenHandleCount();
    std::atexit(MarkProcessEnding);
  });
}

// How a transfer on the connection ended.
enum class Transfer { kDone, kBroken, kTimedOut };

// Waits until fd is ready for `events` or the deadline passes.
Transfer WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Transfer::kTimedOut;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Transfer::kBroken;
    if (n > 0) return Transfer::kDone;  // ready, or an error/hang-up the next call reports
  }
}

// Sends or receives every byte before the deadline, never waiting inside the call itself.
template <typename Data, typename Call>
Transfer MoveAll(int fd, short events, Data* data, std::size_t size, Clock::time_point deadline,
                 Call call) {
  while (size > 0) {
    Transfer ready = WaitReady(fd, events, deadline);
    if (ready != Transfer::kDone) return ready;
    ssize_t n = call(fd, data, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return Transfer::kBroken;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return Transfer::kDone;
}

Transfer SendBefore(int fd, const unsigned char* data, std::size_t size,
                    Clock::time_point deadline) {
  return MoveAll(fd, POLLOUT, data, size, deadline, [](int s, const unsigned char* p, size_t n) {
    return send(s, p, n, MSG_DONTWAIT | MSG_NOSIGNAL);
  });
}

Transfer ReceiveBefore(int fd, unsigned char* data, std::size_t size, Clock::time_point deadline) {
  return MoveAll(fd, POLLIN, data, size, deadline,
                 [](int s, unsigned char* p, size_t n) { return recv(s, p, n, MSG_DONTWAIT); });
}

class SocketDeviceEndpoint : public DeviceEndpoint {
 public:
  SocketDeviceEndpoint(int fd, std::chrono::milliseconds timeout) : m_fd(fd), m_timeout(timeout) {
    WatchProcessEnd();
  }
  ~SocketDeviceEndpoint() override {
    if (m_fd >= 0 && !g_processEnding) {
      // Announced without waiting: a peer that has stopped reading must not hold up the close.
      unsigned char header[wire::kRequestHeaderSize];
      wire::EncodeRequestHeader(wire::RequestHeader{wire::kCloseCode, 0, 0}, header);
      send(m_fd, header, sizeof header, MSG_DONTWAIT | MSG_NOSIGNAL);
    }
    Drop();
  }
  SocketDeviceEndpoint(const SocketDeviceEndpoint&) = delete;
  SocketDeviceEndpoint& operator=(const SocketDeviceEndpoint&) = delete;

  bool Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD* error) override {
    if (inSize > wire::kMaxBytes || outSize > wire::kMaxBytes || code == wire::kCloseCode ||
        (inSize > 0 && in == nullptr) || (outSize > 0 && out == nullptr)) {
      *error = ERROR_INVALID_PARAMETER;
      return false;
    }
    if (m_fd < 0) {
      *error = ERROR_GEN_FAILURE;
      return false;
    }
    Transfer result = Exchange(code, in, inSize, out, outSize, returned, error);
    if (result != Transfer::kDone) {
      // A connection that failed or stalled half-way cannot be framed again: it is dropped and
      // every later request fails at once.
      Drop();
      *error = result == Transfer::kTimedOut ? ERROR_SEM_TIMEOUT : ERROR_GEN_FAILURE;
      return false;
    }
    return *error == 0;
  }

 private:
  void Drop() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

  // One request and its answer within the bound. kDone on a well-formed answer, with *error the
  // peer's error (0 for success); kBroken when the connection broke or the peer broke the wire's
  // rules; kTimedOut when the bound passed first.
  Transfer Exchange(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                    DWORD* returned, DWORD* error) {
    const Clock::time_point deadline = Clock::now() + m_timeout;
    std::vector<unsigned char> request(wire::kRequestHeaderSize + inSize);
    wire::EncodeRequestHeader(wire::RequestHeader{code, inSize, outSize}, request.data());
    if (inSize > 0) std::memcpy(request.data() + wire::kRequestHeaderSize, in, inSize);
    Transfer t = SendBefore(m_fd, request.data(), request.size(), deadline);
    if (t != Transfer::kDone) return t;

    unsigned char header[wire::kAnswerHeaderSize];
    t = ReceiveBefore(m_fd, header, sizeof header, deadline);
    if (t != Transfer::kDone) return t;
    wire::AnswerHeader answer = wire::DecodeAnswerHeader(header);
    if (answer.returned > wire::kMaxBytes) return Transfer::kBroken;
    std::vector<unsigned char> data(answer.returned);
    if (!data.empty()) {
      t = ReceiveBefore(m_fd, data.data(), data.size(), deadline);
      if (t != Transfer::kDone) return t;
    }

    if (answer.error != 0) {
      *error = answer.error;
      return Transfer::kDone;
    }
    // The peer should never return more than asked; whatever it sends, only outSize bytes land.
    DWORD copied = answer.returned < outSize ? answer.returned : outSize;
    if (copied > 0) std::memcpy(out, data.data(), copied);
    *returned = copied;
    *error = 0;
    return Transfer::kDone;
  }

  int m_fd;
  std::chrono::milliseconds m_timeout;
};

// Connects within the bound. A Unix stream connect waits while the listener's backlog is full
// (a server that stopped accepting); a non-blocking connect would fail at once instead of
// waiting, so the connect blocks with the send time-out, which bounds exactly that wait.
int ConnectBounded(int fd, const sockaddr_un& address, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return errno;
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return 0;
    if (errno != EINTR) return errno;
    if (Clock::now() >= deadline) return EAGAIN;
  }
}

}  // namespace

std::chrono::milliseconds DeviceBound() {
  long ms = kDefaultTimeoutMs;
  if (const char* text = std::getenv("PLATFORM_DEVICE_TIMEOUT_MS"); text != nullptr) {
    std::string_view v(text);
    long parsed = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
    if (ec == std::errc() && end == v.data() + v.size() && parsed >= 1 && parsed <= kMaxTimeoutMs) {
      ms = parsed;
    }
  }
  return std::chrono::milliseconds(ms);
}

std::unique_ptr<DeviceEndpoint> LinuxHost::OpenDevice(std::u16string_view name, DWORD* error) {
  std::string narrow;
  for (char16_t c : name) {
    if (c > 0x7F) {
      *error = ERROR_INVALID_NAME;
      return nullptr;
    }
    narrow.push_back(static_cast<char>(c));
  }
  if (!wire::IsValidDeviceName(narrow)) {
    *error = ERROR_INVALID_NAME;
    return nullptr;
  }
  std::string path = (wire::DeviceSocketDir(m_root) / narrow).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    // The socket path does not fit a Unix socket address.
    *error = ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  const std::chrono::milliseconds timeout = DeviceBound();
  switch (ConnectBounded(fd, address, timeout)) {
    case 0:
      return std::make_unique<SocketDeviceEndpoint>(fd, timeout);
    case EAGAIN:
      // Still waiting for the server to accept when the bound passed.
      *error = ERROR_SEM_TIMEOUT;
      break;
    case EACCES:
      *error = ERROR_ACCESS_DENIED;
      break;
    default:
      // No socket, or a socket that nobody listens on: the driver is absent.
      *error = ERROR_FILE_NOT_FOUND;
      break;
  }
  close(fd);
  return nullptr;
}

}  // namespace platform
