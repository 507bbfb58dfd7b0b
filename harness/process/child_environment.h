// The environment and argument arrays handed to a child program: this process's environment with
// entries added, replaced or removed, and strings as exec's null-ended arrays.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace harness {

// This process's environment with `env` added or replacing entries; an empty value removes one.
// Throws std::invalid_argument (which fails the test that asked) when the result has
// PLATFORM_REAL_POWER_ACTIONS=1 without a PLATFORM_SYSTEM_BUS: real power actions only ever reach
// a private bus.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env);

// The strings' characters as an argument or environment array for exec, ending in null; valid
// while `strings` lives unchanged.
inline std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace harness
