// The WMI-style road (kIoctlWmiCall): a method id, a few argument dwords and a 32-bit result,
// open only on a WMI-mapped device (kind 2).
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "acpi/acpi_bytes.h"
#include "acpi/acpi_session_record.h"
#include "acpi/acpi_wmi.h"

namespace {

constexpr DWORD kWmiHeaderSize = 8;

bool WmiGuardPasses() {
  return AcpiHandleIsValid(g_acpiSession.handle) && g_acpiSession.kind == kAcpiDeviceWmi;
}

// Sends `count` argument dwords and reads the method's 32-bit result: 0 when fewer than 4 bytes
// come back.
BOOL CallWithDwords(DWORD methodId, const DWORD* arguments, DWORD count, DWORD* result) {
  if (result == nullptr || !WmiGuardPasses()) return FALSE;
  BYTE packed[8];
  for (DWORD i = 0; i < count; ++i) AcpiStore32(packed + 4 * i, arguments[i]);
  BYTE answer[4];
  DWORD capacity = sizeof(answer);
  if (!AcpiSendWmiCall(methodId, packed, 4 * count, answer, &capacity)) return FALSE;
  *result = capacity < sizeof(answer) ? 0 : AcpiLoad32(answer);
  return TRUE;
}

}  // namespace

BOOL AcpiSendWmiCall(DWORD methodId, const BYTE* arguments, DWORD argumentBytes, BYTE* output,
                     DWORD* capacity) {
  if (capacity == nullptr || (output == nullptr && *capacity != 0) ||
      (arguments == nullptr && argumentBytes != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The request's length travels as a 32-bit count: a list too long for it is never sent.
  if (argumentBytes > 0xFFFFFFFFu - kWmiHeaderSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD requestSize = kWmiHeaderSize + argumentBytes;
  std::unique_ptr<BYTE[]> request(new (std::nothrow) BYTE[requestSize]);
  if (request == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  AcpiStore32(request.get(), methodId);
  AcpiStore32(request.get() + 4, argumentBytes);
  if (argumentBytes != 0) std::memcpy(request.get() + kWmiHeaderSize, arguments, argumentBytes);

  BYTE answer[kWmiOutputSize];
  DWORD returned = 0;
  if (!DeviceIoControl(g_acpiSession.handle, kIoctlWmiCall, request.get(), requestSize, answer,
                       sizeof(answer), &returned, nullptr)) {
    g_acpiSession.lastError = GetLastError();
    return FALSE;
  }
  // The driver's count is outside input: never trust it beyond the output area.
  const DWORD copied = std::min({*capacity, returned, kWmiOutputSize});
  if (copied != 0) std::memcpy(output, answer, copied);
  *capacity = copied;
  return TRUE;
}

BOOL AcpiCallMethod(DWORD methodId, const BYTE* arguments, DWORD argumentBytes, BYTE* output,
                    DWORD* capacity) {
  if (capacity == nullptr || output == nullptr || !WmiGuardPasses()) return FALSE;
  return AcpiSendWmiCall(methodId, arguments, argumentBytes, output, capacity);
}

BOOL AcpiCallNoArg(DWORD methodId, DWORD* result) {
  // The driver expects one argument dword even for a method that takes none.
  const DWORD none = 0;
  return CallWithDwords(methodId, &none, 1, result);
}

BOOL AcpiCallOneArg(DWORD methodId, DWORD argument, DWORD* result) {
  return CallWithDwords(methodId, &argument, 1, result);
}

BOOL AcpiCallTwoArgs(DWORD methodId, DWORD first, DWORD second, DWORD* result) {
  const DWORD arguments[2] = {first, second};
  return CallWithDwords(methodId, arguments, 2, result);
}

BOOL AcpiGetDeviceStatus(DWORD deviceId, DWORD* status) {
  return AcpiCallOneArg(kMethodDsts, deviceId, status);
}

BOOL AcpiSetDeviceValue(DWORD deviceId, DWORD value, DWORD* result) {
  return AcpiCallTwoArgs(kMethodDevs, deviceId, value, result);
}
