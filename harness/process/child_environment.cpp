// Building a child's environment from this process's.
#include "harness/process/child_environment.h"

#include <stdexcept>

extern char** environ;

namespace harness {
namespace {

// The value of `name` among the entries; empty when it is not there.
std::string ValueIn(const std::vector<std::string>& entries, const std::string& name) {
  const std::string prefix = name + "=";
  for (const std::string& entry : entries) {
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  }
  return {};
}

}  // namespace

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (env.count(entry.substr(0, entry.find('='))) == 0) entries.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) entries.push_back(name + "=" + value);
  }
  // A child with real power actions on asks logind to suspend or power off: only ever the fake
  // logind on a private bus the test started, never this machine's.
  if (ValueIn(entries, "PLATFORM_REAL_POWER_ACTIONS") == "1" &&
      ValueIn(entries, "PLATFORM_SYSTEM_BUS").empty()) {
    throw std::invalid_argument(
        "refusing to start a child with PLATFORM_REAL_POWER_ACTIONS=1 and no PLATFORM_SYSTEM_BUS: "
        "its power actions would reach this machine's logind; give it a private bus");
  }
  return entries;
}

}  // namespace harness
