// Reading the small text files the stand-in takes its configuration from (INI profiles, the
// registry file): a bounded read of the file's bytes and their decoding to UTF-16.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// Reads at most maxBytes bytes of a regular file into *bytes. Anything past maxBytes is not
// read. Returns ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (missing, or not a regular file: a folder,
// a pipe or a device never blocks or feeds the reader) or ERROR_ACCESS_DENIED.
DWORD ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes, std::string* bytes);

// Decodes a text file's bytes as the platform's text readers do:
//  - FF FE: UTF-16 little-endian; a final odd byte is dropped;
//  - FE FF: UTF-16 big-endian, which the readers do not understand: no text at all;
//  - EF BB BF: UTF-8;
//  - anything else: 8-bit text in the ANSI code page, which is UTF-8 in this stand-in.
// Invalid sequences become U+FFFD; NUL units are kept for the caller to judge.
std::u16string DecodeTextFile(std::string_view bytes);

}  // namespace platform
