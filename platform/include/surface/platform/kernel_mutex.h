// Kernel: named mutexes. A name is shared by the processes of one log-on session; the object
// exists while any process holds a handle to it.
#pragma once

#include "platform/win_types.h"

// Creates a mutex or opens the existing one of that name. When the name existed, the handle is
// to the existing object, the last error is ERROR_ALREADY_EXISTS and bInitialOwner is ignored;
// otherwise the last error is ERROR_SUCCESS. A null or empty name makes an unnamed mutex.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);

// Opens an existing named mutex; null with ERROR_FILE_NOT_FOUND when no process holds one.
HANDLE OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
