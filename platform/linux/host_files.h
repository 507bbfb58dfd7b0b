// Reading the small files the Linux host takes its facts from (sysfs attributes, logind's
// configuration and state files, /proc): bounded reads that never block.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// At most maxBytes bytes of a regular file, read up to its end whatever size the file claims
// (files in /proc claim none, sysfs attributes claim a page). Empty when the file is missing,
// unreadable or not a regular file.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path, std::size_t maxBytes);

// The names of the entries of a folder, sorted; empty when it cannot be read. Every name is
// read before any is dropped, so a caller that takes only the first few takes them in name
// order, never in the order the file system happens to list them.
std::vector<std::string> SortedEntryNames(const std::filesystem::path& folder);

// The text with spaces, tabs and line ends removed at both ends.
std::string TrimmedText(std::string_view text);

}  // namespace platform
