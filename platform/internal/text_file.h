// Reading the small text files the stand-in takes its configuration from (INI profiles, the
// registry file): a bounded read of the file's bytes, their decoding to UTF-16, and the
// splitting into lines that both readers share.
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

// Splits off the next line of `rest` and returns it without its line end (CR LF, LF or a lone
// CR). A NUL unit ends the line's text: the rest of that line is dropped.
std::u16string_view NextTextLine(std::u16string_view& rest);

// The text without the spaces and tabs at both ends.
std::u16string_view TrimBlanks(std::u16string_view text);

}  // namespace platform
