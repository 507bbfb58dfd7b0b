// Applying the simulator's control commands (sim_control_command.h) to the running driver; each
// is answered with one line ("ok" or "error: ...").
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
