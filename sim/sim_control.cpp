// Parsing and applying the simulator's control commands.
#include "sim/sim_control.h"

#include <vector>

#include "sim/sim_config.h"

namespace sim {
namespace {

constexpr std::size_t kMaxEvalRecordBytes = 64 * 1024;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

ControlResult Bad(std::string what) {
  return ControlResult{ControlKind::kBad, "error: " + what};
}
ControlResult Ok() {
  return ControlResult{ControlKind::kApplied, "ok"};
}

}  // namespace

ControlResult ApplyControlCommand(std::string_view line, SimDriver& driver) {
  std::vector<std::string_view> w = SplitWords(line);
  if (w.empty()) return Bad("empty command");
  std::string_view verb = w[0];
  if (verb == "idle" && w.size() == 1) return ControlResult{ControlKind::kIdle, ""};
  if (verb == "stop" && w.size() == 1) return ControlResult{ControlKind::kStop, ""};
  if (verb == "status") {
    if (w.size() != 3) return Bad("usage: status ID VALUE");
    auto id = ParseU32(w[1]);
    auto value = ParseU32(w[2]);
    if (!id || !value) return Bad("status takes two 32-bit numbers");
    driver.SetDeviceStatus(*id, *value);
    return Ok();
  }
  if (verb == "fail-next") {
    auto error = w.size() == 2 ? ParseU32(w[1]) : std::nullopt;
    if (!error || *error == 0) return Bad("usage: fail-next ERROR (a nonzero system error code)");
    driver.FailNext(*error);
    return Ok();
  }
  if (verb == "short-next") {
    auto bytes = w.size() == 2 ? ParseU32(w[1]) : std::nullopt;
    if (!bytes || (*bytes != 2 && *bytes != 8)) return Bad("usage: short-next 2|8");
    driver.ShortNext(*bytes);
    return Ok();
  }
  if (verb == "eval-next") {
    auto count = w.size() >= 2 ? ParseU32(w[1]) : std::nullopt;
    if (!count) return Bad("usage: eval-next COUNT [HEX BYTES]");
    std::string hex;
    for (std::size_t i = 2; i < w.size(); ++i) hex += w[i];
    if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxEvalRecordBytes) {
      return Bad("record bytes must be whole hexadecimal bytes, at most 64 KiB");
    }
    EvalOverride output{*count, {}};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]);
      int lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return Bad("not hexadecimal: " + hex.substr(i, 2));
      output.records.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    driver.EvalNext(std::move(output));
    return Ok();
  }
  return Bad("unknown command: " + std::string(line));
}

}  // namespace sim
