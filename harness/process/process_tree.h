// Whether a process belongs to a started program: the program's own process or one descended
// from it, as a launcher (a shell script, Wine's loader) runs the program proper in a child.
#pragma once

#include <sys/types.h>

namespace harness {

// Whether `pid` is `ancestor` or one of its descendants (read from /proc).
bool InProcessTree(pid_t pid, pid_t ancestor);

}  // namespace harness
