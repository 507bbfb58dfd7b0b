// SetupAPI device information sets over the host's list of present system devices.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/handle_table.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/setup_devices.h"

namespace platform {
namespace {

// A snapshot of the host's devices taken when the set is made, as the platform's set is.
class DeviceList : public KernelObject {
 public:
  explicit DeviceList(std::shared_ptr<const std::vector<DeviceRecord>> devices)
      : members(*devices), m_devices(std::move(devices)) {}
  const std::vector<DeviceRecord>& members;

 private:
  std::shared_ptr<const std::vector<DeviceRecord>> m_devices;  // holds `members`
};

// The member a SP_DEVINFO_DATA names: DevInst is the member's index plus one, so that zero
// never names a member.
const DeviceRecord* FindMember(HDEVINFO list, const SP_DEVINFO_DATA* data) {
  auto* set = LookupHandleAs<DeviceList>(list);
  if (set == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA) || data->DevInst == 0 ||
      data->DevInst > set->members.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &set->members[data->DevInst - 1];
}

}  // namespace
}  // namespace platform

HDEVINFO SetupDiGetClassDevsW(const GUID* classGuid, LPCWSTR enumerator, HWND parent, DWORD flags) {
  if (classGuid == nullptr || !(*classGuid == GUID_DEVCLASS_SYSTEM) || enumerator != nullptr ||
      parent != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  if (flags != DIGCF_PRESENT) {
    SetLastError(ERROR_INVALID_FLAGS);
    return INVALID_HANDLE_VALUE;
  }
  auto devices = platform::CurrentHost().SystemDevices();
  if (devices == nullptr) {
    SetLastError(ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  return platform::InsertHandle(std::make_unique<platform::DeviceList>(std::move(devices)));
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO list, DWORD index, PSP_DEVINFO_DATA data) {
  auto* set = platform::LookupHandleAs<platform::DeviceList>(list);
  if (set == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (index >= set->members.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  data->ClassGuid = GUID_DEVCLASS_SYSTEM;
  data->DevInst = index + 1;
  data->Reserved = 0;
  return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO list, PSP_DEVINFO_DATA data, DWORD property,
                                       LPDWORD valueType, PBYTE buffer, DWORD bufferSize,
                                       LPDWORD requiredSize) {
  const platform::DeviceRecord* member = platform::FindMember(list, data);
  if (member == nullptr) return FALSE;
  // An empty enumerator name stands for a member that has no such property.
  if (property != SPDRP_ENUMERATOR_NAME || member->enumerator.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (buffer == nullptr && bufferSize != 0) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  const std::size_t bytes = (member->enumerator.size() + 1) * sizeof(WCHAR);
  if (valueType != nullptr) *valueType = REG_SZ;
  if (requiredSize != nullptr) *requiredSize = static_cast<DWORD>(bytes);
  if (bufferSize < bytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, member->enumerator.c_str(), bytes);
  return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO list, PSP_DEVINFO_DATA data, LPWSTR buffer,
                                 DWORD bufferSize, LPDWORD requiredSize) {
  const platform::DeviceRecord* member = platform::FindMember(list, data);
  if (member == nullptr) return FALSE;
  if (buffer == nullptr && bufferSize != 0) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  const std::size_t units = member->instanceId.size() + 1;
  if (requiredSize != nullptr) *requiredSize = static_cast<DWORD>(units);
  if (bufferSize < units) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy_n(member->instanceId.c_str(), units, buffer);
  return TRUE;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO list) {
  if (platform::LookupHandleAs<platform::DeviceList>(list) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  platform::RemoveHandle(list);
  return TRUE;
}
