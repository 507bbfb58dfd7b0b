// Starts the window manager Openbox on an X display and waits, on events only, until it has
// taken over the screen (it owns the selection WM_S<screen>) and published its work area
// (_NET_WORKAREA, the whole screen as no panel reserves any of it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/process/child_process.h"

struct _XDisplay;

namespace harness {

// The running window manager, or null with the reason in `why`. `env` is its whole environment,
// DISPLAY naming `display`'s server; it has until `deadline` to take over.
std::unique_ptr<ChildProcess> StartOpenbox(_XDisplay* display, const std::vector<std::string>& env,
                                           Clock::time_point deadline, std::string& why);

}  // namespace harness
