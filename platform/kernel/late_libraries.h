// Shared libraries loaded by their sonames when a part of the platform first needs them, rather
// than linked, so that a process that never needs them never maps them; the part reaches their
// functions through a table it fills here.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace platform {

class LateLibraries {
 public:
  // Opens every library named; when one cannot be, none stays open and `Error()` says why.
  explicit LateLibraries(std::initializer_list<const char*> sonames);
  // Closes them, unless they are kept.
  ~LateLibraries();
  LateLibraries(const LateLibraries&) = delete;
  LateLibraries& operator=(const LateLibraries&) = delete;

  bool Opened() const { return !m_handles.empty(); }
  const std::string& Error() const { return m_error; }

  // The function `name` of the first library that has it into `function`; false when none has.
  template <typename Function>
  bool Resolve(const char* name, Function* function) const {
    *function = reinterpret_cast<Function>(Find(name));
    return *function != nullptr;
  }

  // Keeps them loaded for the rest of the process: what was resolved stays callable.
  void Keep() { m_keep = true; }

 private:
  void* Find(const char* name) const;
  void CloseAll();

  std::vector<void*> m_handles;
  std::string m_error;
  bool m_keep = false;
};

}  // namespace platform
