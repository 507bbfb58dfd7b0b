// Starting another program from the Linux host with the default signal dispositions and an
// empty signal mask (see spawn_program.h).
#include "linux/spawn_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

namespace platform {

int RunProgramAndWait(const char* program, char* const argv[], char* const envp[]) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);  // cannot be changed, so not asked for
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  // Ignored signals stay ignored across exec unless reset: every catchable one goes back to
  // its default.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program, nullptr, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace platform
