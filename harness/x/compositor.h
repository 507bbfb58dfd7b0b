// Starts the compositing manager `xcompmgr -n` on an X display and waits, on events only, until
// it has taken over the screen (it owns the selection _NET_WM_CM_S<screen>).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "harness/process/child_process.h"

struct _XDisplay;

namespace harness {

// The running compositor, or null with the reason in `why`. `env` is the compositor's whole
// environment, DISPLAY naming `display`'s server; it has until `deadline` to take over.
// Events that arrive on `display` meanwhile are read and dropped.
std::unique_ptr<ChildProcess> StartCompositor(_XDisplay* display,
                                              const std::vector<std::string>& env,
                                              Clock::time_point deadline, std::string& why);

}  // namespace harness
