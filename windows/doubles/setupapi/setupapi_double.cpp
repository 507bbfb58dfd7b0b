// setupapi.dll for the Wine test prefix, loaded only by the programs named in the prefix's
// per-application overrides: lists the devices of devices.ini (common/double_files.h) with their
// class, presence, enumerator name and instance id. Wine's own SetupAPI does not answer
// SPDRP_ENUMERATOR_NAME for a device a test could make, so the ACPI library would find nothing.
//
// Only what the ACPI library calls is here: SetupDiGetClassDevsW, SetupDiEnumDeviceInfo,
// SetupDiGetDeviceRegistryPropertyW (SPDRP_ENUMERATOR_NAME), SetupDiGetDeviceInstanceIdW and
// SetupDiDestroyDeviceInfoList, with the documented errors.
#define _SETUPAPI_
#include <windows.h>
// setupapi.h and devguid.h after windows.h, which they need.
#include <devguid.h>
#include <setupapi.h>

#include <cstring>
#include <cwchar>

#include "common/double_files.h"

namespace {

constexpr wchar_t kDevicesFile[] = L"devices.ini";
constexpr DWORD kMaxDevices = 64;
constexpr DWORD kIdUnits = 200;  // MAX_DEVICE_ID_LEN of the configuration manager
constexpr DWORD kEnumeratorUnits = 64;
// Marks a list this DLL made, so a stray handle is refused rather than read.
constexpr DWORD kListMagic = 0x51564E44;  // "DNVQ"

struct Device {
  wchar_t instanceId[kIdUnits];
  wchar_t enumerator[kEnumeratorUnits];  // empty: the property is not there
};

struct DeviceList {
  DWORD magic;
  DWORD count;
  Device devices[kMaxDevices];
};

DeviceList* ListOf(HDEVINFO handle) {
  auto* list = static_cast<DeviceList*>(handle);
  if (list == nullptr || handle == INVALID_HANDLE_VALUE || list->magic != kListMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return list;
}

// The member a device record names: the index EnumDeviceInfo wrote into it, from 1.
const Device* MemberOf(HDEVINFO handle, PSP_DEVINFO_DATA member) {
  DeviceList* list = ListOf(handle);
  if (list == nullptr) return nullptr;
  if (member == nullptr || member->cbSize != sizeof(SP_DEVINFO_DATA) || member->Reserved == 0 ||
      member->Reserved > list->count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &list->devices[member->Reserved - 1];
}

// Copies a text and its terminator to a caller's buffer of `capacity` bytes; false with
// ERROR_INSUFFICIENT_BUFFER when it does not fit. *required gets the bytes needed.
bool CopyText(const wchar_t* text, void* buffer, DWORD capacity, DWORD* required) {
  DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
  if (required != nullptr) *required = bytes;
  if (buffer == nullptr || capacity < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  std::memcpy(buffer, text, bytes);
  return true;
}

}  // namespace

extern "C" HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND,
                                                DWORD flags) {
  if (classGuid == nullptr && (flags & DIGCF_ALLCLASSES) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto* list =
      static_cast<DeviceList*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(DeviceList)));
  if (list == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  list->magic = kListMagic;
  wchar_t path[MAX_PATH];
  doubles::FreshProfilePath(kDevicesFile, path);
  UINT written = GetPrivateProfileIntW(L"Devices", L"Count", 0, path);
  for (UINT i = 0; i < written && list->count < kMaxDevices; ++i) {
    wchar_t section[32];
    std::swprintf(section, 32, L"Device%u", i);
    wchar_t deviceClass[64];
    GetPrivateProfileStringW(section, L"Class", L"System", deviceClass, 64, path);
    bool system = _wcsicmp(deviceClass, L"System") == 0;
    bool present = GetPrivateProfileIntW(section, L"Present", 1, path) != 0;
    if ((flags & DIGCF_ALLCLASSES) == 0 &&
        (!system || !IsEqualGUID(*classGuid, GUID_DEVCLASS_SYSTEM))) {
      continue;
    }
    if ((flags & DIGCF_PRESENT) != 0 && !present) continue;
    Device& device = list->devices[list->count];
    GetPrivateProfileStringW(section, L"InstanceId", L"", device.instanceId, kIdUnits, path);
    GetPrivateProfileStringW(section, L"Enumerator", L"", device.enumerator, kEnumeratorUnits,
                             path);
    if (enumerator != nullptr && _wcsicmp(enumerator, device.enumerator) != 0) continue;
    ++list->count;
  }
  return list;
}

extern "C" BOOL WINAPI SetupDiEnumDeviceInfo(HDEVINFO handle, DWORD index,
                                             PSP_DEVINFO_DATA member) {
  DeviceList* list = ListOf(handle);
  if (list == nullptr) return FALSE;
  if (member == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (member->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (index >= list->count) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  member->ClassGuid = GUID_DEVCLASS_SYSTEM;
  member->DevInst = index + 1;
  member->Reserved = index + 1;
  return TRUE;
}

extern "C" BOOL WINAPI SetupDiGetDeviceRegistryPropertyW(HDEVINFO handle, PSP_DEVINFO_DATA member,
                                                         DWORD property, PDWORD type, PBYTE buffer,
                                                         DWORD capacity, PDWORD required) {
  const Device* device = MemberOf(handle, member);
  if (device == nullptr) return FALSE;
  if (property != SPDRP_ENUMERATOR_NAME || device->enumerator[0] == L'\0') {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (type != nullptr) *type = REG_SZ;
  return CopyText(device->enumerator, buffer, capacity, required) ? TRUE : FALSE;
}

extern "C" BOOL WINAPI SetupDiGetDeviceInstanceIdW(HDEVINFO handle, PSP_DEVINFO_DATA member,
                                                   PWSTR buffer, DWORD capacity, PDWORD required) {
  const Device* device = MemberOf(handle, member);
  if (device == nullptr) return FALSE;
  DWORD bytes = 0;
  BOOL copied = CopyText(device->instanceId, buffer, capacity * sizeof(wchar_t), &bytes);
  if (required != nullptr) *required = bytes / sizeof(wchar_t);
  return copied;
}

extern "C" BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO handle) {
  DeviceList* list = ListOf(handle);
  if (list == nullptr) return FALSE;
  list->magic = 0;
  HeapFree(GetProcessHeap(), 0, list);
  return TRUE;
}
