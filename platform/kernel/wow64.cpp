// IsWow64Process: a 32-bit process on a 64-bit kernel, as the host tells the kernel's width.
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_modules.h"

BOOL IsWow64Process(HANDLE process, PBOOL isWow64) {
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (isWow64 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *isWow64 = (sizeof(void*) == 4 && platform::CurrentHost().Is64BitKernel()) ? TRUE : FALSE;
  return TRUE;
}
