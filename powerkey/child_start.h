// Starting quillon for a press without waiting on it, and reaping every copy that has ended, so
// no child is left unreaped however many presses come.
#pragma once

#include <string>
#include <vector>

namespace powerkey {

// Starts `program` with this process's environment and, with `realActions`,
// PLATFORM_REAL_POWER_ACTIONS=1 (else without it), with default signal dispositions and an empty
// signal mask. The child's id, or -1 with the reason in *error.
int StartQuillon(const std::string& program, bool realActions, std::string* error);

// A child that has ended: its id and wait status.
struct Ended {
  int pid;
  int status;
};

// Reaps every child that has ended, without waiting.
std::vector<Ended> ReapChildren();

}  // namespace powerkey
