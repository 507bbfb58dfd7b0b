// The environment of a quillon started by a benchmark: this process's, without the real power
// actions, on the sample machine and the simulator, with a private runtime folder for the
// named objects, and on the X display named (none when empty).
#pragma once

#include <string>
#include <vector>

#include "harness/process/child_process.h"

namespace bench {

inline std::vector<std::string> QuillonEnvironment(const std::string& deviceDir,
                                                   const std::string& runtimeDir,
                                                   const std::string& display) {
  std::vector<std::string> added = {std::string("PLATFORM_ROOT=") + QUILLON_SAMPLE_MACHINE,
                                    "PLATFORM_DEVICE_DIR=" + deviceDir,
                                    "XDG_RUNTIME_DIR=" + runtimeDir};
  if (!display.empty()) added.push_back("DISPLAY=" + display);
  return harness::EnvironmentWith({"DISPLAY", "WAYLAND_DISPLAY", "PLATFORM_REAL_POWER_ACTIONS"},
                                  added);
}

}  // namespace bench
