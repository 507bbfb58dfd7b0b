// Applying the simulator's control commands to its driver.
#include "sim/sim_control.h"

#include <utility>

#include "sim/sim_control_command.h"

namespace sim {

// Parses one control line and carries out its effect on the driver: a status changes at once,
// while the other driver commands only arm behaviour for a later request. Idle and stop leave the
// driver alone and return an empty reply, because the serving loop answers them later.
ControlResult ApplyControlCommand(std::string_view line, SimDriver& driver) {
  std::string error;
  std::optional<ControlCommand> command = ParseControlCommand(line, &error);
  if (!command) return ControlResult{ControlKind::kBad, "error: " + error};
  switch (command->verb) {
    case ControlVerb::kIdle:
      return ControlResult{ControlKind::kIdle, ""};
    case ControlVerb::kStop:
      return ControlResult{ControlKind::kStop, ""};
    case ControlVerb::kStatus:
      driver.SetDeviceStatus(command->first, command->second);
      break;
    case ControlVerb::kFailNext:
      driver.FailNext(command->first);
      break;
    case ControlVerb::kShortNext:
      driver.ShortNext(command->first);
      break;
    case ControlVerb::kEvalNext:
      // The parsed command is not used again, so its record bytes can be moved.
      driver.EvalNext(EvalOverride{command->first, std::move(command->records)});
      break;
  }
  return ControlResult{ControlKind::kApplied, "ok"};
}

}  // namespace sim
