// The Linux host's device files: a device name NAME is a Unix stream socket at
// DeviceSocketDir(file root)/NAME, served by another process (the ACPI control-driver simulator).
// Each open handle is one connection; each control request is one request and one answer of the
// device wire (platform/device_wire.h).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/linux_host.h"
#include "internal/handle_table.h"
#include "platform/device_wire.h"

namespace platform {
namespace {

namespace wire = devicewire;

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

bool ReadExact(int fd, unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

class SocketDeviceEndpoint : public DeviceEndpoint {
 public:
  explicit SocketDeviceEndpoint(int fd) : m_fd(fd) { WatchProcessEnd(); }
  ~SocketDeviceEndpoint() override {
    if (!m_broken && !g_processEnding) {
      unsigned char header[wire::kRequestHeaderSize];
      wire::EncodeRequestHeader(wire::RequestHeader{wire::kCloseCode, 0, 0}, header);
      wire::SendAll(m_fd, header, sizeof header);
    }
    close(m_fd);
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
    if (m_broken || !Exchange(code, in, inSize, out, outSize, returned, error)) {
      // A connection that failed half-way cannot be framed again: every later request fails.
      m_broken = true;
      *error = ERROR_GEN_FAILURE;
      return false;
    }
    return *error == 0;
  }

 private:
  // One request and its answer; false when the connection broke or the peer broke the wire's
  // rules. On a well-formed answer, *error is the peer's error (0 for success).
  bool Exchange(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned,
                DWORD* error) {
    std::vector<unsigned char> request(wire::kRequestHeaderSize + inSize);
    wire::EncodeRequestHeader(wire::RequestHeader{code, inSize, outSize}, request.data());
    if (inSize > 0) std::memcpy(request.data() + wire::kRequestHeaderSize, in, inSize);
    if (!wire::SendAll(m_fd, request.data(), request.size())) return false;

    unsigned char header[wire::kAnswerHeaderSize];
    if (!ReadExact(m_fd, header, sizeof header)) return false;
    wire::AnswerHeader answer = wire::DecodeAnswerHeader(header);
    if (answer.returned > wire::kMaxBytes) return false;
    std::vector<unsigned char> data(answer.returned);
    if (!data.empty() && !ReadExact(m_fd, data.data(), data.size())) return false;

    if (answer.error != 0) {
      *error = answer.error;
      return true;
    }
    // The peer should never return more than asked; whatever it sends, only outSize bytes land.
    DWORD copied = answer.returned < outSize ? answer.returned : outSize;
    if (copied > 0) std::memcpy(out, data.data(), copied);
    *returned = copied;
    *error = 0;
    return true;
  }

  int m_fd;
  bool m_broken = false;
};

}  // namespace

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
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // No socket, or a socket that nobody listens on: the driver is absent.
    *error = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    close(fd);
    return nullptr;
  }
  return std::make_unique<SocketDeviceEndpoint>(fd);
}

}  // namespace platform
