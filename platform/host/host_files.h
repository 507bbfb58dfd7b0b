// Reading the small files the Linux host takes its facts from (sysfs attributes, logind's
// configuration and state files, /proc): bounded reads that never block.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// At most maxBytes bytes of a regular file, read up to its end whatever size the file claims
// (files in /proc claim none, sysfs attributes claim a page). Empty when the file is missing,
// unreadable or not a regular file.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes);

// The text with spaces, tabs and line ends removed at both ends.
std::string TrimmedText(std::string_view text);

}  // namespace platform
