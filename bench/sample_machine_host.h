// The harness's sample machine host over demo/machine, for benchmarks: PLATFORM_ROOT and
// PLATFORM_DEVICE_DIR are set for the Linux host inside it before it is made, and put back after.
#pragma once

#include <string>

#include "harness/machine/sample_machine_host.h"
#include "harness/process/scoped_env.h"

namespace bench {

// Sets the environment that the Linux host reads when it is made.
struct SampleMachineEnvironment {
  SampleMachineEnvironment(const std::string& machine, const std::string& deviceDir)
      : root("PLATFORM_ROOT", machine.c_str()),
        deviceDir("PLATFORM_DEVICE_DIR", deviceDir.c_str()) {}
  harness::ScopedEnv root;
  harness::ScopedEnv deviceDir;
};

// The environment is a base listed first, so it is set before the host's Linux host is made.
class SampleMachineHost : private SampleMachineEnvironment, public harness::SampleMachineHost {
 public:
  SampleMachineHost(const std::string& machine, const std::string& deviceDir)
      : SampleMachineEnvironment(machine, deviceDir) {}
};

}  // namespace bench
