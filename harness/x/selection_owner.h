// Starts a program that announces itself by taking an X selection (a compositing manager takes
// _NET_WM_CM_S<screen>, a window manager WM_S<screen>) and waits, on events only, until it owns
// it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/process/child_process.h"

struct _XDisplay;

namespace harness {

// The running program (argv), or null with the reason in `why`. `env` is its whole environment,
// DISPLAY naming `display`'s server; `selection` is the name of the selection it takes, with
// "%d" standing for the default screen's number; it has until `deadline` to take it. Events that
// arrive on `display` meanwhile are read and dropped.
std::unique_ptr<ChildProcess> StartSelectionOwner(_XDisplay* display,
                                                  const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& env,
                                                  const std::string& selection,
                                                  Clock::time_point deadline, std::string& why);

}  // namespace harness
