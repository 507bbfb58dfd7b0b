// The environment and argument arrays handed to a program a test starts: this process's
// environment with entries added, replaced or removed, and strings as exec's null-ended arrays.
#pragma once

#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// This process's environment with `env` added or replacing entries; an empty value removes one.
inline std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& env) {
  std::vector<std::string> envText;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    if (env.count(entry.substr(0, entry.find('='))) == 0) envText.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) envText.push_back(name + "=" + value);
  }
  return envText;
}

// The strings' characters as an argument or environment array for exec, ending in null; valid
// while `strings` lives unchanged.
inline std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace testsupport
