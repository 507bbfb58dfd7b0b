// Modules looked up at run time: GetModuleHandleW, LoadLibraryW, GetProcAddress, FreeLibrary
// over the stand-in's table of pseudo-modules ("kernel32", "user32", ...), and IsWow64Process,
// which callers reach only by name through that table, as on systems that may lack it.
#pragma once

#include "platform/win_types.h"

// A module of the table by name, matched regardless of case, with or without ".dll". Unknown:
// null and ERROR_MOD_NOT_FOUND. A null name is the program's own module (ProgramModuleHandle),
// which exports nothing.
HMODULE GetModuleHandleW(LPCWSTR name);
// The same lookup; the pseudo-modules are always loaded, so nothing is counted.
HMODULE LoadLibraryW(LPCWSTR name);
// An export of a pseudo-module by name (case-sensitive, as on the platform). Unknown export:
// null and ERROR_PROC_NOT_FOUND; a module handle that is not in the table: null and
// ERROR_INVALID_HANDLE.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Pseudo-modules are never unloaded: TRUE for a module of the table, else FALSE and
// ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module);

// *isWow64 = whether the process is a 32-bit process on a 64-bit kernel. Only the current
// process (GetCurrentProcess()) is known; another handle fails with ERROR_INVALID_HANDLE.
BOOL IsWow64Process(HANDLE process, PBOOL isWow64);
