// The ACPI access library: finds the firmware's ACPI utility device, opens the vendor's ACPI
// control driver and calls firmware methods through its two control requests. Free functions
// over one process-wide AcpiSession; every result is nonzero for success and zero for failure.
//
// Both programs link this one library. Quillon's copy writes "ACPI Device Type: %d\n" to
// standard output on each AcpiOpen, Ferrule's writes nothing: the line is a process-wide setting
// (AcpiSetDeviceTypeReport), off by default, which Quillon turns on by linking the object library
// acpi_device_type_report (see CMakeLists.txt).
#pragma once

#include "platform/win32.h"

// Which kind of ACPI utility device the firmware exposes.
using AcpiDeviceKind = LONG;
constexpr AcpiDeviceKind kAcpiDeviceNone = 0;
constexpr AcpiDeviceKind kAcpiDeviceLegacy = 1;  // "ACPI\QVN0100..."
constexpr AcpiDeviceKind kAcpiDeviceWmi = 2;     // "ACPI\PNP0C14\QVN", "ACPI\PNP0C14\ZODIRAD"

// The library's one process-wide record, zero at start.
struct AcpiSession {
  AcpiDeviceKind kind;  // set by every AcpiOpen
  HANDLE handle;        // none (null), INVALID_HANDLE_VALUE after a failed open, or the device
  BOOL wow64;           // 32-bit process on 64-bit Windows; chooses the evaluation layout
  DWORD lastError;      // GetLastError of the latest failed device request; never cleared
};

// The control driver's device file and its two requests.
inline constexpr WCHAR kAcpiDevicePath[] = TEXT("\\\\.\\QVNACPI");
constexpr DWORD kIoctlEval = CTL_CODE(FILE_DEVICE_UNKNOWN, 0x901, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr DWORD kIoctlWmiCall =
    CTL_CODE(FILE_DEVICE_UNKNOWN, 0x903, METHOD_BUFFERED, FILE_ANY_ACCESS);
static_assert(kIoctlEval == 0x00222404 && kIoctlWmiCall == 0x0022240C);

// Output areas of the two requests and the record area of an evaluation's result.
constexpr DWORD kWmiOutputSize = 1024;
constexpr DWORD kEvalOutputSize = 768;
constexpr DWORD kEvalRecordSize = 100;

// Method ids: four ASCII characters, the first in the lowest byte.
constexpr DWORD kMethodDsts = 0x53545344;  // "DSTS"
constexpr DWORD kMethodDevs = 0x53564544;  // "DEVS"

// Discovery and session.
BOOL AcpiIsWow64();
BOOL AcpiHasAcpiEnumerator(HDEVINFO deviceList, PSP_DEVINFO_DATA member);
AcpiDeviceKind AcpiDetectDevice();
BOOL AcpiOpen(LPCWSTR path);
BOOL AcpiClose();
BOOL AcpiGetState(AcpiDeviceKind* kind, HANDLE* handle, BOOL* wow64, DWORD* lastError);

// Whether AcpiOpen writes "ACPI Device Type: %d\n" to standard output after its device walk.
// Off unless the program turns it on; answers the previous setting.
BOOL AcpiSetDeviceTypeReport(BOOL on);

// WMI-style calls (kIoctlWmiCall), open on a device of kind 2 with an open handle.
BOOL AcpiCallMethod(DWORD methodId, const BYTE* arguments, DWORD argumentBytes, BYTE* output,
                    DWORD* capacity);
BOOL AcpiCallNoArg(DWORD methodId, DWORD* result);
BOOL AcpiCallOneArg(DWORD methodId, DWORD argument, DWORD* result);
BOOL AcpiCallTwoArgs(DWORD methodId, DWORD first, DWORD second, DWORD* result);
BOOL AcpiGetDeviceStatus(DWORD deviceId, DWORD* status);
BOOL AcpiSetDeviceValue(DWORD deviceId, DWORD value, DWORD* result);

// Legacy evaluation (kIoctlEval), open on a device of kind 1 or 2 with an open handle.
BOOL AcpiEvalMethod(DWORD methodName, DWORD* value);
BOOL AcpiEvalMethodInt(DWORD methodName, DWORD argument, DWORD* value);
// Copies record `position` (from 0) of the EvalOutput in the kEvalOutputSize-byte area `output`
// to `destination`, which holds `capacity` bytes.
BOOL AcpiGetOutputArgument(const BYTE* output, BYTE* destination, DWORD position, DWORD capacity);
