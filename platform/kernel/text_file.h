// Reading the small text files the stand-in takes its configuration from (INI profiles, the
// registry file): a bounded read of the file's bytes, their decoding to UTF-16, and the
// splitting into lines that both readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// One version of a file: which file it is, its size and its modification and status-change
// times to the nanosecond. A file rewritten in place differs from its earlier version in size
// or in its times.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const FileVersion&) const = default;
};

// Reads at most maxBytes bytes of a regular file into *bytes. Anything past maxBytes is not
// read. Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (missing, or not a regular file: a folder,
// a pipe or a device never blocks or feeds the reader) or ERROR_ACCESS_DENIED. On success,
// *version (when given) is the version of the file that was opened.
DWORD ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes, std::string* bytes,
                    FileVersion* version = nullptr);

// The present version of a regular file, without opening it; false when there is none.
bool CurrentFileVersion(const std::filesystem::path& path, FileVersion* version);

// Decodes a text file's bytes as the platform's text readers do:
//  - FF FE: UTF-16 little-endian; a final odd byte is dropped;
//  - FE FF: UTF-16 big-endian, which the readers do not understand: no text at all;
//  - EF BB BF: UTF-8;
//  - anything else: 8-bit text in the ANSI code page, which is UTF-8 in this stand-in.
// Invalid sequences become U+FFFD; NUL units are kept for the caller to judge.
std::u16string DecodeTextFile(std::string_view bytes);

// Splits off the next line of `rest` and returns it without its line end (CR LF, LF or a lone
// CR). A NUL unit ends the line's text: the rest of that line is dropped.
std::u16string_view NextTextLine(std::u16string_view& rest);

// The text without the spaces and tabs at both ends.
std::u16string_view TrimBlanks(std::u16string_view text);

}  // namespace platform
