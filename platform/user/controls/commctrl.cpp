// Common controls: the initialisation call. The classes the programs use (Button, Static)
// are the window system's own, registered on first use, so there is nothing to load.
#include "platform/kernel_handles.h"
#include "platform/user_controls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
