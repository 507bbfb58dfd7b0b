// SetThreadExecutionState: the thread's display and system requests, reported to the host.
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

namespace {

constexpr EXECUTION_STATE kKnownFlags = ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED | ES_USER_PRESENT |
                                        ES_AWAYMODE_REQUIRED | ES_CONTINUOUS;

// A thread starts with no continuous request. (What the platform reports for a thread that
// never made a request is not documented; ES_CONTINUOUS alone reads as "nothing required".)
thread_local EXECUTION_STATE t_state = ES_CONTINUOUS;

bool IsValidRequest(EXECUTION_STATE flags) {
  if ((flags & ~kKnownFlags) != 0) return false;
  // ES_USER_PRESENT is no longer supported and fails when combined with anything.
  if ((flags & ES_USER_PRESENT) != 0 && flags != ES_USER_PRESENT) return false;
  // Away mode is a lasting state only.
  if ((flags & ES_AWAYMODE_REQUIRED) != 0 && (flags & ES_CONTINUOUS) == 0) return false;
  return true;
}

}  // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE esFlags) {
  if (!IsValidRequest(esFlags)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::CurrentHost().Perform(platform::Effect{"SetThreadExecutionState", {esFlags}});
  EXECUTION_STATE previous = t_state;
  // Without ES_CONTINUOUS the request is one-time and the lasting state stays as it was.
  if ((esFlags & ES_CONTINUOUS) != 0) t_state = esFlags;
  return previous;
}
