// Runs a program to its end and hands back its exit status and what it wrote on its standard
// output and error. The wait is on the pipes' ends and the process's exit, never on time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"

namespace harness {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not end by exit (a signal) or did not start
  std::string out;
  std::string err;
};

// `env` adds to or replaces entries of this process's environment; an empty value removes one.
inline ProgramResult RunProgram(const std::vector<std::string>& argv,
                                const std::map<std::string, std::string>& env = {}) {
  ChildProcess program(argv, EnvironmentWith(env), {.out = Stream::kPipe, .err = Stream::kPipe});
  ProgramResult result;
  if (const auto status = program.WaitForExit(Clock::time_point::max())) {
    result.exitCode = ExitCode(*status);
  }
  result.out = program.Out();
  result.err = program.Err();
  return result;
}

}  // namespace harness
