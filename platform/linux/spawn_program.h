// Starting another program from the Linux host.
#pragma once

namespace platform {

// Starts `program` (an absolute path) with these arguments and environment, each a
// null-terminated array, and waits for it to end. The program starts with every signal at its
// default disposition and none blocked, whatever this process ignores or blocks (the platform's
// entry ignores SIGPIPE). Returns its wait status, or -1 when it could not be started.
int RunProgramAndWait(const char* program, char* const argv[], char* const envp[]);

}  // namespace platform
