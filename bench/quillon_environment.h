// The environment of a quillon started by a benchmark: this process's, without the real power
// actions, on the sample machine and the simulator, with a private runtime folder for the
// named objects, and on the X display named (none when empty).
#pragma once

#include <string>
#include <vector>

#include "harness/process/child_environment.h"

namespace bench {

inline std::vector<std::string> QuillonEnvironment(const std::string& deviceDir,
                                                   const std::string& runtimeDir,
                                                   const std::string& display) {
  return harness::EnvironmentWith({{"PLATFORM_ROOT", QUILLON_SAMPLE_MACHINE},
                                   {"PLATFORM_DEVICE_DIR", deviceDir},
                                   {"XDG_RUNTIME_DIR", runtimeDir},
                                   {"DISPLAY", display},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"PLATFORM_REAL_POWER_ACTIONS", ""}});
}

}  // namespace bench
