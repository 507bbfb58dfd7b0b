// Advapi32: the process token and its privileges (the shutdown privilege is the one the
// stand-in knows).
#pragma once

#include "platform/win_types.h"

// A locally unique identifier, as privileges are named inside a token.
struct LUID {
  DWORD LowPart;
  LONG HighPart;
};
using PLUID = LUID*;

struct LUID_AND_ATTRIBUTES {
  LUID Luid;
  DWORD Attributes;
};

constexpr DWORD ANYSIZE_ARRAY = 1;

// A count followed by that many privileges; callers allocate room for more than one.
struct TOKEN_PRIVILEGES {
  DWORD PrivilegeCount;
  LUID_AND_ATTRIBUTES Privileges[ANYSIZE_ARRAY];
};
using PTOKEN_PRIVILEGES = TOKEN_PRIVILEGES*;

constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;

constexpr DWORD SE_PRIVILEGE_ENABLED = 0x00000002;

#define SE_SHUTDOWN_NAME u"SeShutdownPrivilege"

// Opens the token of a process; only the current process (GetCurrentProcess) can be named.
BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);

// The identifier of a privilege on the local system (lpSystemName null or empty); an unknown
// name fails with ERROR_NO_SUCH_PRIVILEGE.
BOOL LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid);

// Enables or disables privileges of a token opened with TOKEN_ADJUST_PRIVILEGES. Succeeds also
// when the token lacks some of the privileges: the last error then is ERROR_NOT_ALL_ASSIGNED,
// and ERROR_SUCCESS when every one was adjusted. PreviousState (which needs TOKEN_QUERY as
// well) receives the earlier state of the privileges that changed.
BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges,
                           PTOKEN_PRIVILEGES NewState, DWORD BufferLength,
                           PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength);
