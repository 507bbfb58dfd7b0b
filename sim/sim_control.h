// Commands the running simulator takes on its control socket, one line each, answered with one
// line ("ok" or "error: ..."):
//
//   status ID VALUE     set a device's status (what "DSTS" answers)
//   fail-next ERROR     the next request fails with this nonzero system error code
//   short-next 2|8      the next WMI-style call answers 2 bytes, or 8 (the result and a filler)
//   eval-next COUNT [HEX]  the next evaluation answers argument count COUNT followed by these
//                       record bytes (hexadecimal, spaces allowed), whether or not they agree
//   idle                answered once no device connection is open
//   stop                the simulator removes its sockets, answers and ends
#pragma once

#include <string>
#include <string_view>

#include "sim/sim_driver.h"

namespace sim {

enum class ControlKind { kApplied, kIdle, kStop, kBad };

struct ControlResult {
  ControlKind kind = ControlKind::kBad;
  std::string reply;  // "ok" or "error: ..." for applied and bad commands
};

// Parses one command line and applies the state-changing ones to the driver.
ControlResult ApplyControlCommand(std::string_view line, SimDriver& driver);

}  // namespace sim
