// SetupAPI device enumeration: the present devices of a device setup class, each member's
// enumerator name and device instance id. The stand-in knows the system device class only, as
// the host lists it (Host::SystemDevices).
#pragma once

#include "platform/advapi_registry.h"
#include "platform/com_stream.h"  // GUID
#include "platform/win_types.h"

// {4D36E97D-E325-11CE-BFC1-08002BE10318}: system devices.
inline constexpr GUID GUID_DEVCLASS_SYSTEM = {
    0x4D36E97D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A device information set (a list of devices) is a handle of its own kind.
using HDEVINFO = void*;

// One member of a device information set, filled by SetupDiEnumDeviceInfo. The caller sets
// cbSize to sizeof(SP_DEVINFO_DATA) before the call.
struct SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
};
using PSP_DEVINFO_DATA = SP_DEVINFO_DATA*;

// SetupDiGetClassDevsW flags.
constexpr DWORD DIGCF_PRESENT = 0x00000002;

// Device registry properties.
constexpr DWORD SPDRP_ENUMERATOR_NAME = 0x00000016;

// The present devices of the class. Only GUID_DEVCLASS_SYSTEM with DIGCF_PRESENT, no enumerator
// filter and no window is known to the stand-in; anything else fails with ERROR_NOT_SUPPORTED
// or ERROR_INVALID_FLAGS. INVALID_HANDLE_VALUE when the device list cannot be had.
HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND parent, DWORD flags);

// Fills *data with member `index` (from 0); ERROR_NO_MORE_ITEMS past the last member,
// ERROR_INVALID_USER_BUFFER when data->cbSize is not sizeof(SP_DEVINFO_DATA).
BOOL SetupDiEnumDeviceInfo(HDEVINFO list, DWORD index, PSP_DEVINFO_DATA data);

// Reads a property of a member as a registry value. Only SPDRP_ENUMERATOR_NAME (REG_SZ) is
// known; a member without it, or another property, fails with ERROR_INVALID_DATA. *requiredSize
// (when given) receives the value's size in bytes, terminator included; a buffer smaller than
// that fails with ERROR_INSUFFICIENT_BUFFER and is left as it was.
BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO list, PSP_DEVINFO_DATA data, DWORD property,
                                       LPDWORD valueType, PBYTE buffer, DWORD bufferSize,
                                       LPDWORD requiredSize);

// Copies a member's device instance id. bufferSize and *requiredSize count UTF-16 units,
// terminator included; a buffer smaller than that fails with ERROR_INSUFFICIENT_BUFFER.
BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO list, PSP_DEVINFO_DATA data, LPWSTR buffer,
                                 DWORD bufferSize, LPDWORD requiredSize);

// Releases the set and every member.
BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list);
