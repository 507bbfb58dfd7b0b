// Kernel basics: the per-thread last error, handles and the current process.
#pragma once

#include "platform/win_types.h"

DWORD GetLastError();
void SetLastError(DWORD error);

// Closes any kernel handle the stand-in hands out (mutexes, device files, tokens, desktops).
BOOL CloseHandle(HANDLE handle);

// The pseudo-handle of the current process, (HANDLE)-1 as on the platform.
HANDLE GetCurrentProcess();
