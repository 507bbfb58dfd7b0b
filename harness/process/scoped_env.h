// Sets (or, with null, removes) one environment variable for the life of a scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace harness {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    Set(value);
  }
  ~ScopedEnv() { Set(m_saved ? m_saved->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value == nullptr) {
      ::unsetenv(m_name.c_str());
    } else {
      ::setenv(m_name.c_str(), value, 1);
    }
  }

  std::string m_name;
  std::optional<std::string> m_saved;
};

}  // namespace harness
