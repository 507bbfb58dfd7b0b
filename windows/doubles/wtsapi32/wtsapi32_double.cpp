// wtsapi32.dll for the Wine test prefix: answers the console's connect state from session.ini
// (common/double_files.h). Wine's own WTSQuerySessionInformationW fails for WTSConnectState, so a
// program would take the console for not interactive without this.
#include <windows.h>
// wtsapi32.h after windows.h, which it needs.
#include <wtsapi32.h>

#include "common/double_files.h"

namespace {

constexpr wchar_t kSessionFile[] = L"session.ini";
constexpr int kNoState = -1;

}  // namespace

extern "C" BOOL WINAPI WTSQuerySessionInformationW(HANDLE, DWORD, WTS_INFO_CLASS infoClass,
                                                   LPWSTR* buffer, DWORD* bytes) {
  if (buffer == nullptr || bytes == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (infoClass != WTSConnectState) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  wchar_t path[MAX_PATH];
  doubles::FreshProfilePath(kSessionFile, path);
  int state = static_cast<int>(GetPrivateProfileIntW(L"Console", L"ConnectState", kNoState, path));
  if (state < WTSActive || state > WTSInit) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  auto* answer =
      static_cast<WTS_CONNECTSTATE_CLASS*>(LocalAlloc(LMEM_FIXED, sizeof(WTS_CONNECTSTATE_CLASS)));
  if (answer == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *answer = static_cast<WTS_CONNECTSTATE_CLASS>(state);
  *buffer = reinterpret_cast<LPWSTR>(answer);
  *bytes = sizeof *answer;
  return TRUE;
}

extern "C" VOID WINAPI WTSFreeMemory(PVOID memory) {
  if (memory != nullptr) LocalFree(memory);
}
