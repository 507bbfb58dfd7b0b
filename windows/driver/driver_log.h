// The kernel driver's log of what reached it, one line per event in acpi_sim's format
// (sim/sim_log.h), written to a file as each event is handled, so that a test reads it even after
// Wine's ExitWindowsEx has ended the driver's host process:
//
//   start QVNACPI (driver)
//   open #1
//   #1 request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00
//   #1 answer error=0 returned=4: 01 00 00 00
//   close #1
//   control: status 0x00120031 0x00000001 -> ok
//   stop
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/ddk.h"

namespace qvnacpi {

// One line being put together in pool memory; a line that did not get its memory is dropped.
class LogLine {
 public:
  explicit LogLine(std::size_t capacity);
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  LogLine& Text(const char* text);
  LogLine& Decimal(std::uint32_t value);
  LogLine& Hex32(std::uint32_t value);                            // 0x0022240c
  LogLine& Bytes(const unsigned char* bytes, std::size_t count);  // "44 45 56 53"

  // Ends the line with its line feed, in the byte kept free for it.
  void End();

  char* Data() { return m_text; }
  std::size_t Size() const { return m_size; }

 private:
  void Put(char c);
  char* m_text;
  std::size_t m_capacity;
  std::size_t m_size = 0;
};

// Room a line needs for a hexadecimal dump of this many bytes and some words around it.
constexpr std::size_t LineCapacity(std::size_t dumpedBytes) {
  return 128 + 3 * dumpedBytes;
}

class DriverLog {
 public:
  // Opens the file for appending (creating it); without the file the log is silent.
  void Open(const wchar_t* ntPath);
  void Write(LogLine& line);  // ends the line and appends it
  void Close();

 private:
  HANDLE m_file = nullptr;
};

}  // namespace qvnacpi
