// Walking a process's parents through /proc/PID/stat.
#include "harness/process/process_tree.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace harness {
namespace {

// The parent of a process; 0 when it has ended.
pid_t ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // "pid (name) state ppid ...": the name may hold anything, the last ')' ends it.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  char state = 0;
  int parent = 0;
  return std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

}  // namespace

bool InProcessTree(pid_t pid, pid_t ancestor) {
  // Parents are older than their children: the chain ends at init, well within the bound.
  for (int steps = 0; pid > 1 && steps < 64; ++steps, pid = ParentOf(pid)) {
    if (pid == ancestor) return true;
  }
  return false;
}

}  // namespace harness
