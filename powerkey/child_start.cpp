// posix_spawn for the popup and waitpid(WNOHANG) for its end.
#include "powerkey/child_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

// Hands posix_spawn a rebuilt environment and a reset signal state for the child, and later
// collects ended children without blocking, keeping no record of ids between the two functions.
extern char** environ;

namespace powerkey {

int StartQuillon(const std::string& program, bool realActions, std::string* error) {
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    // The 28 characters take in the name and its equals sign, so an inherited setting is dropped
    // whatever its value.
    if (std::strncmp(*e, "PLATFORM_REAL_POWER_ACTIONS=", 28) != 0) entries.emplace_back(*e);
  }
  if (realActions) entries.emplace_back("PLATFORM_REAL_POWER_ACTIONS=1");
  std::vector<char*> envp;
  // Pointers are taken only once entries has stopped growing, since a reallocation would move the
  // strings and leave them dangling.
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    *error = "posix_spawnattr_init failed";
    return -1;
  }
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  // The agent blocks the signals it reads from its signalfd; the popup starts with none blocked.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    *error = program + ": " + std::strerror(spawned);
    return -1;
  }
  return pid;
}

std::vector<Ended> ReapChildren() {
  std::vector<Ended> ended;
  int status = 0;
  // One SIGCHLD can stand for several ended children, hence the loop; waitpid gives 0 while the
  // rest still run and -1 when none are left.
  for (pid_t pid; (pid = ::waitpid(-1, &status, WNOHANG)) > 0;) ended.push_back({pid, status});
  return ended;
}

}  // namespace powerkey
