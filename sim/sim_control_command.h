// The simulator's control commands as text, one line each:
//
//   status ID VALUE     set a device's status (what "DSTS" answers)
//   fail-next ERROR     the next request fails with this nonzero system error code
//   short-next 2|8      the next WMI-style call answers 2 bytes, or 8 (the result and a filler)
//   eval-next COUNT [HEX]  the next evaluation answers argument count COUNT followed by these
//                       record bytes (hexadecimal, spaces allowed), whether or not they agree
//   idle                answered once no device connection is open
//   stop                the simulator removes its sockets, answers and ends
//
// Parsed here for both acpi_sim (its control socket) and acpi_sim_ctl.exe (the Windows driver's
// control requests), so that the two take the same commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class ControlVerb { kStatus, kFailNext, kShortNext, kEvalNext, kIdle, kStop };

struct ControlCommand {
  ControlVerb verb = ControlVerb::kIdle;
  std::uint32_t first = 0;   // status: the device id; fail-next: the error; short-next: bytes;
                             // eval-next: the argument count
  std::uint32_t second = 0;  // status: the value
  std::vector<unsigned char> records;  // eval-next: the record bytes
};

// At most this many record bytes follow an eval-next.
constexpr std::size_t kMaxEvalRecordBytes = 64 * 1024;

// Parses one command line; empty with *error set ("usage: ...", "not hexadecimal: ...") when it
// is not a command.
std::optional<ControlCommand> ParseControlCommand(std::string_view line, std::string* error);

}  // namespace sim
