// Starting xcompmgr, which announces itself by owning _NET_WM_CM_S<screen>.
#include "harness/x/compositor.h"

#include "harness/x/selection_owner.h"

namespace harness {

std::unique_ptr<ChildProcess> StartCompositor(_XDisplay* display,
                                              const std::vector<std::string>& env,
                                              Clock::time_point deadline, std::string& why) {
  return StartSelectionOwner(display, {"xcompmgr", "-n"}, env, "_NET_WM_CM_S%d", deadline, why);
}

}  // namespace harness
