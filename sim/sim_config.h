// The simulated firmware's starting state, read from a small text file:
//
//   # comment (also after a value)
//   device 0x00120031 1     device id -> status answered by "DSTS" (set by "DEVS")
//   method _STA 0x0F        legacy method name (four characters) -> integer it evaluates to
//
// Numbers are decimal or 0x-prefixed hexadecimal, 32 bits unsigned. A device id that the file
// does not list has status 0 until "DEVS" sets it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct FirmwareConfig {
  std::map<std::uint32_t, std::uint32_t> devices;  // device id -> status
  std::map<std::uint32_t, std::uint32_t> methods;  // packed method name -> value
};

// Parses the text; on a bad line returns empty and sets *error to "line N: what is wrong".
std::optional<FirmwareConfig> ParseFirmwareConfig(std::string_view text, std::string* error);

// Reads and parses a file of at most 1 MiB.
std::optional<FirmwareConfig> LoadFirmwareConfig(const std::filesystem::path& path,
                                                 std::string* error);

// A 32-bit number in decimal or 0x hexadecimal, the whole text; empty when it is not one.
std::optional<std::uint32_t> ParseU32(std::string_view text);

// The words of a line, split at spaces, tabs and carriage returns.
std::vector<std::string_view> SplitWords(std::string_view line);

// Four characters of [A-Z0-9_] packed first-in-lowest-byte; empty otherwise.
std::optional<std::uint32_t> ParseMethodName(std::string_view text);

}  // namespace sim
