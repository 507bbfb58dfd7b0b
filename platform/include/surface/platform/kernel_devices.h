// Device files: CreateFileW on a device path ("\\.\NAME"), DeviceIoControl and the control
// codes built the platform's way. Device files are opened through the host's device endpoints;
// CloseHandle (kernel_handles.h) closes them.
#pragma once

#include "platform/win_types.h"

// Access rights, sharing and creation dispositions of CreateFileW.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;

// Control codes: device type in bits 16-31, access in bits 14-15, function number in bits 2-13,
// transfer method in bits 0-1.
constexpr DWORD FILE_DEVICE_UNKNOWN = 0x00000022;
constexpr DWORD METHOD_BUFFERED = 0;
constexpr DWORD FILE_ANY_ACCESS = 0;
constexpr DWORD CTL_CODE(DWORD deviceType, DWORD function, DWORD method, DWORD access) {
  return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

// Asynchronous I/O is not offered by the stand-in; the structure exists so that callers can pass
// null where the platform takes one.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Opens a device file. Only device paths "\\.\NAME" are known: NAME goes to the host's device
// endpoints (Host::OpenDevice), which answer ERROR_FILE_NOT_FOUND when nothing serves it. Other
// paths fail with ERROR_NOT_SUPPORTED, as do creation dispositions other than OPEN_EXISTING and
// FILE_FLAG_OVERLAPPED. Failure: INVALID_HANDLE_VALUE and the reason in GetLastError.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);

// Sends a control request to a device file and waits for its answer (synchronous handles only;
// `overlapped` must be null and `bytesReturned` must not be). As with METHOD_BUFFERED on the
// platform, the input is copied before the device sees it and only the bytes the device returns
// are copied back into `out`, never more than outSize. On failure the result is FALSE,
// *bytesReturned is 0 and GetLastError holds the reason.
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD bytesReturned, LPOVERLAPPED overlapped);
