// GetSystemPowerStatus: the power source from the host. The stand-in reports no battery
// details, so those fields say "unknown".
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"

namespace {

constexpr BYTE kUnknown = 255;
constexpr DWORD kUnknownTime = 0xFFFFFFFF;

}  // namespace

BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus) {
  if (lpSystemPowerStatus == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::optional<BYTE> line = platform::CurrentHost().AcLineStatus();
  if (!line) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  *lpSystemPowerStatus =
      SYSTEM_POWER_STATUS{*line, kUnknown, kUnknown, 0, kUnknownTime, kUnknownTime};
  return TRUE;
}
