// WTSGetActiveConsoleSessionId, WTSQuerySessionInformationW and WTSFreeMemory over the host's
// console session.
#include <cstdlib>

#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/wts_session.h"

DWORD WTSGetActiveConsoleSessionId() {
  return platform::CurrentHost().ActiveConsoleSessionId();
}

BOOL WTSQuerySessionInformationW(HANDLE hServer, DWORD SessionId, WTS_INFO_CLASS WTSInfoClass,
                                 LPWSTR* ppBuffer, DWORD* pBytesReturned) {
  if (hServer != WTS_CURRENT_SERVER_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (ppBuffer == nullptr || pBytesReturned == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (WTSInfoClass != WTSConnectState) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::optional<DWORD> state = platform::CurrentHost().SessionConnectState(SessionId);
  if (!state) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  auto* value = static_cast<WTS_CONNECTSTATE_CLASS*>(std::malloc(sizeof(WTS_CONNECTSTATE_CLASS)));
  if (value == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *value = static_cast<WTS_CONNECTSTATE_CLASS>(*state);
  *ppBuffer = reinterpret_cast<LPWSTR>(value);
  *pBytesReturned = sizeof(WTS_CONNECTSTATE_CLASS);
  return TRUE;
}

void WTSFreeMemory(PVOID pMemory) {
  std::free(pMemory);
}
