// The process's standard output handle and WriteFile on it.
#pragma once

#include "platform/kernel_devices.h"
#include "platform/win_types.h"

constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);

// The standard output handle for STD_OUTPUT_HANDLE; INVALID_HANDLE_VALUE (ERROR_INVALID_PARAMETER)
// for any other value. The same handle at every call.
HANDLE GetStdHandle(DWORD which);

// Writes to the standard output handle (other handles: ERROR_INVALID_HANDLE). The stand-in's
// standard output behaves as a pipe in non-waiting mode (PIPE_NOWAIT): each call makes one
// attempt and never waits, so a program is never held up by a reader that does not read.
// Whatever the output takes at once is written (all of a write of up to 4096 bytes, or
// nothing) and the call succeeds with *written set to it, 0 when the output is full. A closed
// reading end fails the call with ERROR_NO_DATA, never with a signal; other faults give
// ERROR_WRITE_FAULT. `overlapped` must be null.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
