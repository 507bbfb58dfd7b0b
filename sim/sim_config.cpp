// Reading the simulated firmware's starting state from its text file.
#include "sim/sim_config.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace sim {
namespace {

// Turns the text of a firmware file into two maps, device id to status and packed method name to
// value. LoadFirmwareConfig checks the size and reads the file, then ParseFirmwareConfig cuts the
// text into lines and hands each to SplitWords, ParseU32 and ParseMethodName. The first bad line
// ends the parse with an empty result, so a caller never gets half a configuration. This limit
// guards the file path alone; text given straight to ParseFirmwareConfig is not measured.
constexpr std::uintmax_t kMaxConfigBytes = 1 << 20;

}  // namespace

// Builds the number digit by digit: "0x1F" gives 1, then 1 * 16 + 15 = 31. Signs, blanks and an
// empty text give an empty result.
std::optional<std::uint32_t> ParseU32(std::string_view text) {
  unsigned base = 10;
  // More than two characters are required, so a bare "0x" stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so the 64-bit value cannot wrap however long the text is;
    // 4294967296 is refused at its last digit.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> ParseMethodName(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint32_t packed = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    char c = text[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return std::nullopt;
    // Shifts by 0, 8, 16 and 24 bits, the same packing as PackName: "DSTS" becomes 0x53545344 and
    // so compares equal to kMethodDsts.
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return packed;
}

std::optional<FirmwareConfig> ParseFirmwareConfig(std::string_view text, std::string* error) {
  FirmwareConfig config;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in a message matches the one an editor
    // shows.
    ++lineNumber;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    std::vector<std::string_view> words = SplitWords(line);
    if (words.empty()) continue;

    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };
    if (words.size() != 3)
      return fail("expected three words: device ID STATUS or method NAME VALUE");
    std::optional<std::uint32_t> value = ParseU32(words[2]);
    if (!value) return fail("not a 32-bit number: " + std::string(words[2]));
    if (words[0] == "device") {
      std::optional<std::uint32_t> id = ParseU32(words[1]);
      if (!id) return fail("not a 32-bit device id: " + std::string(words[1]));
      // A repeated id replaces the earlier status, so the last line in the file wins; methods
      // behave the same.
      config.devices[*id] = *value;
    } else if (words[0] == "method") {
      std::optional<std::uint32_t> name = ParseMethodName(words[1]);
      if (!name)
        return fail("a method name is four characters of A-Z, 0-9, _: " + std::string(words[1]));
      config.methods[*name] = *value;
    } else {
      return fail("unknown entry: " + std::string(words[0]));
    }
  }
  return config;
}

std::optional<FirmwareConfig> LoadFirmwareConfig(const std::filesystem::path& path,
                                                 std::string* error) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = path.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (size > kMaxConfigBytes) {
    *error = path.string() + ": larger than 1 MiB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open ends up here as well: the stream is then failed without being at its end.
  if (!in && !in.eof()) {
    *error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::string lineError;
  std::optional<FirmwareConfig> config = ParseFirmwareConfig(text.str(), &lineError);
  if (!config) *error = path.string() + ": " + lineError;
  return config;
}

// The words are views into the caller's text, valid only as long as that text lives.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Trailing blanks leave start at the end of the line, and this test keeps them from adding an
    // empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace sim
