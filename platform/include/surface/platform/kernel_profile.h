// Kernel: reading values from INI files (private profiles).
#pragma once

#include "platform/win_types.h"

// Copies the value of lpKeyName in section lpAppName of the INI file lpFileName, or
// lpDefault when the file, section or key is missing, into lpReturnedString (nSize units,
// terminator included). Returns the number of units copied, without the terminator.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
