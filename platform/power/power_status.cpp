// GetSystemPowerStatus: the power source and the system batteries, as the host reads them.
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus) {
  if (lpSystemPowerStatus == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<SYSTEM_POWER_STATUS> status = platform::CurrentHost().PowerStatus();
  if (!status) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  *lpSystemPowerStatus = *status;
  return TRUE;
}
