// The simulator's request log: one line per event, written straight to the file so that a
// reader sees every line as soon as the event has been handled.
//
//   start QVNACPI at /run/platform/devices/QVNACPI (pid 1234)
//   open #1
//   #1 request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00
//   #1 answer error=0 returned=4: 01 00 00 00
//   close #1          (the handle was closed)
//   lost #1           (the connection ended without a close)
//   control: status 0x00120031 1 -> ok
//   stop
#pragma once

#include <span>
#include <string>

namespace sim {

// "44 45 56 53", lower-case hexadecimal bytes separated by single spaces.
std::string HexBytes(std::span<const unsigned char> bytes);

class RequestLog {
 public:
  explicit RequestLog(int fd) : m_fd(fd) {}
  void Line(const std::string& text);

 private:
  int m_fd;
};

}  // namespace sim
