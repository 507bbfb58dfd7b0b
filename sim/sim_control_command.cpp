// Parsing the simulator's control commands.
#include "sim/sim_control_command.h"

#include "sim/sim_config.h"

namespace sim {
namespace {

// Turns one text line into a ControlCommand, or into an error message when the verb, word count or
// a value is wrong. ParseControlCommand splits the line with SplitWords, tests the verbs in turn
// and reads numbers with ParseU32; nothing is applied here.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ControlCommand Command(ControlVerb verb, std::uint32_t first = 0, std::uint32_t second = 0) {
  ControlCommand command;
  command.verb = verb;
  command.first = first;
  command.second = second;
  return command;
}

}  // namespace

std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string* error) {
  auto bad = [error](std::string what) {
    *error = std::move(what);
    return std::nullopt;
  };
  std::vector<std::string_view> w = SplitWords(line);
  if (w.empty()) return bad("empty command");
  std::string_view verb = w[0];
  // With extra words neither idle nor stop matches, and the line ends as an unknown command.
  if (verb == "idle" && w.size() == 1) return Command(ControlVerb::kIdle);
  if (verb == "stop" && w.size() == 1) return Command(ControlVerb::kStop);
  if (verb == "status") {
    if (w.size() != 3) return bad("usage: status ID VALUE");
    auto id = ParseU32(w[1]);
    auto value = ParseU32(w[2]);
    if (!id || !value) return bad("status takes two 32-bit numbers");
    return Command(ControlVerb::kStatus, *id, *value);
  }
  if (verb == "fail-next") {
    auto code = w.size() == 2 ? ParseU32(w[1]) : std::nullopt;
    // Zero means success in an answer, so it cannot stand for a told failure.
    if (!code || *code == 0) return bad("usage: fail-next ERROR (a nonzero system error code)");
    return Command(ControlVerb::kFailNext, *code);
  }
  if (verb == "short-next") {
    auto bytes = w.size() == 2 ? ParseU32(w[1]) : std::nullopt;
    if (!bytes || (*bytes != 2 && *bytes != 8)) return bad("usage: short-next 2|8");
    return Command(ControlVerb::kShortNext, *bytes);
  }
  if (verb == "eval-next") {
    auto count = w.size() >= 2 ? ParseU32(w[1]) : std::nullopt;
    if (!count) return bad("usage: eval-next COUNT [HEX BYTES]");
    std::string hex;
    // The words are joined before pairing, so blanks may fall anywhere: "44 45" and "4 445" both
    // give the bytes 44 45.
    for (std::size_t i = 2; i < w.size(); ++i) hex += w[i];
    // Two digits make a byte, so at most 131072 digits pass; the even length also keeps hex[i + 1]
    // below in range.
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxEvalRecordBytes) {
      return bad("record bytes must be whole hexadecimal bytes, at most 64 KiB");
    }
    // The count is kept as given and not compared with the records, which lets a test make them
    // disagree.
    ControlCommand command = Command(ControlVerb::kEvalNext, *count);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]);
      int lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return bad("not hexadecimal: " + hex.substr(i, 2));
      command.records.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return command;
  }
  return bad("unknown command: " + std::string(line));
}

}  // namespace sim
