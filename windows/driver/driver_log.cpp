// Formatting and appending the kernel driver's log lines.
#include "driver/driver_log.h"

namespace qvnacpi {
namespace {

// Builds each log line in a pool buffer of fixed capacity and appends it to a file. The formatters
// all store through Put, which drops what does not fit, so a long line is cut short.
// DriverLog::Write then ends the line and sends it out in one call.
constexpr ULONG kPoolTag = 0x6C6E7651;  // "Qvnl"
constexpr char kDigits[] = "0123456789abcdef";

}  // namespace

// A failed allocation gives capacity 0, so Put and End store nothing and never write through the
// null pointer.
LogLine::LogLine(std::size_t capacity)
    : m_text(static_cast<char*>(ExAllocatePoolWithTag(PagedPool, capacity, kPoolTag))),
      m_capacity(m_text != nullptr ? capacity : 0) {}

LogLine::~LogLine() {
  if (m_text != nullptr) ExFreePoolWithTag(m_text, kPoolTag);
}

void LogLine::Put(char c) {
  // The last byte is kept for the line's end.
  if (m_size + 1 < m_capacity) m_text[m_size++] = c;
}

void LogLine::End() {
  if (m_size < m_capacity) m_text[m_size++] = '\n';
}

LogLine& LogLine::Text(const char* text) {
  while (*text != '\0') Put(*text++);
  return *this;
}

LogLine& LogLine::Decimal(std::uint32_t value) {
  char digits[10];
  int count = 0;
  // Digits come out lowest first: 305 is stored as 5, 0, 3 and put in reverse. Testing after the
  // step gives 0 its one digit, and ten places hold 4294967295.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) Put(digits[--count]);
  return *this;
}

LogLine& LogLine::Hex32(std::uint32_t value) {
  Text("0x");
  for (int shift = 28; shift >= 0; shift -= 4) Put(kDigits[(value >> shift) & 0xF]);
  return *this;
}

LogLine& LogLine::Bytes(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) Put(' ');
    Put(kDigits[bytes[i] >> 4]);
    Put(kDigits[bytes[i] & 0xF]);
  }
  return *this;
}

void DriverLog::Open(const wchar_t* ntPath) {
  UNICODE_STRING path;
  RtlInitUnicodeString(&path, ntPath);
  OBJECT_ATTRIBUTES attributes;
  // A kernel handle is usable from any process context, so later writes need not come from the
  // process that opened the file.
  InitializeObjectAttributes(&attributes, &path, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, nullptr,
                             nullptr);
  IO_STATUS_BLOCK io;
  HANDLE file = nullptr;
  // Append-only access: every write lands at the end, also after a restarted driver's.
  NTSTATUS status =
      ZwCreateFile(&file, FILE_APPEND_DATA | SYNCHRONIZE, &attributes, &io, nullptr,
                   FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN_IF,
                   FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE, nullptr, 0);
  m_file = NT_SUCCESS(status) ? file : nullptr;
}

void DriverLog::Write(LogLine& line) {
  if (m_file == nullptr || line.Data() == nullptr) return;
  line.End();
  IO_STATUS_BLOCK io;
  ZwWriteFile(m_file, nullptr, nullptr, nullptr, &io, line.Data(), static_cast<ULONG>(line.Size()),
              nullptr, nullptr);
}

void DriverLog::Close() {
  if (m_file != nullptr) ZwClose(m_file);
  // With the handle cleared, a later Write or second Close does nothing.
  m_file = nullptr;
}

}  // namespace qvnacpi
