// The wire between the Linux host's device files and a process that serves a device (the ACPI
// control-driver simulator), over a Unix stream socket, one connection per open device handle.
//
//   request = u32 code, u32 inSize, u32 outSize, then inSize input bytes
//   answer  = u32 error (0 = success), u32 returned (<= outSize), then returned output bytes
//
// All fields are little-endian. inSize, outSize and returned are at most kMaxBytes on both
// sides; a peer that sends more is broken and its connection is dropped. A request with code
// kCloseCode and no bytes announces that the handle is being closed and gets no answer, so the
// serving side can tell an orderly close from a peer that vanished.
//
// A device named NAME is served at DeviceSocketDir(fileRoot)/NAME; the serving side listens for
// its own commands at the same path with kControlSuffix appended.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace platform::devicewire {

constexpr std::uint32_t kMaxBytes = 64 * 1024;
constexpr std::size_t kRequestHeaderSize = 12;
constexpr std::size_t kAnswerHeaderSize = 8;
// No control code built the platform's way has device type 0, so code 0 is free.
constexpr std::uint32_t kCloseCode = 0;
constexpr std::string_view kControlSuffix = ".control";

struct RequestHeader {
  std::uint32_t code = 0;
  std::uint32_t inSize = 0;
  std::uint32_t outSize = 0;
};

struct AnswerHeader {
  std::uint32_t error = 0;
  std::uint32_t returned = 0;
};

inline void PutU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline std::uint32_t GetU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void EncodeRequestHeader(const RequestHeader& h, unsigned char* out) {
  PutU32(out, h.code);
  PutU32(out + 4, h.inSize);
  PutU32(out + 8, h.outSize);
}

inline RequestHeader DecodeRequestHeader(const unsigned char* in) {
  return RequestHeader{GetU32(in), GetU32(in + 4), GetU32(in + 8)};
}

inline void EncodeAnswerHeader(const AnswerHeader& h, unsigned char* out) {
  PutU32(out, h.error);
  PutU32(out + 4, h.returned);
}

inline AnswerHeader DecodeAnswerHeader(const unsigned char* in) {
  return AnswerHeader{GetU32(in), GetU32(in + 4)};
}

// A device name becomes a file name, so only [A-Za-z0-9_] is allowed: no separators, no dots.
inline bool IsValidDeviceName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The folder of device sockets: $PLATFORM_DEVICE_DIR when set and not empty, else
// <file root>/run/platform/devices.
inline std::filesystem::path DeviceSocketDir(const std::filesystem::path& fileRoot) {
  const char* dir = std::getenv("PLATFORM_DEVICE_DIR");
  if (dir != nullptr && *dir != '\0') return dir;
  return fileRoot / "run/platform/devices";
}

// Sends every byte on a connected socket, retrying after interruptions; false when the peer
// is gone. Never raises SIGPIPE.
inline bool SendAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace platform::devicewire
