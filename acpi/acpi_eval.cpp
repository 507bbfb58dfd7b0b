// The legacy road (kIoctlEval): an ACPI method by its four-character name with at most one
// integer argument, the result read out of the EvalOutput's argument list. Open on a device of
// either kind.
#include <cstdint>
#include <cstring>

#include "acpi/acpi_argument_record.h"
#include "acpi/acpi_bytes.h"
#include "acpi/acpi_session_record.h"

namespace {

constexpr DWORD kFormNoArgument = 1;
constexpr DWORD kFormOneArgument = 2;
constexpr WORD kArgumentTypeInteger = 0;
constexpr WORD kIntegerDataLength = 4;
constexpr DWORD kOutputCountOffset = 8;
constexpr DWORD kOutputFirstRecord = 12;
constexpr DWORD kRecordHeaderSize = 4;

bool EvalGuardPasses() {
  return AcpiHandleIsValid(g_acpiSession.handle) && g_acpiSession.kind != kAcpiDeviceNone;
}

// A record's whole length: 8 when its data length is 4 or less, else 4 + data length.
DWORD RecordLength(const BYTE* record) {
  const WORD dataLength = AcpiLoad16(record + 2);
  return dataLength <= 4 ? 8 : kRecordHeaderSize + dataLength;
}

void StoreIntegerRecord(BYTE* at, DWORD value) {
  AcpiStore16(at, kArgumentTypeInteger);
  AcpiStore16(at + 2, kIntegerDataLength);
  AcpiStore32(at + 4, value);
}

// Sends a built request and reads the first output record's first data dword into *value
// (0 when there is none), whether or not the request succeeded.
BOOL SendEval(const BYTE* request, DWORD requestSize, DWORD* value) {
  BYTE output[kEvalOutputSize];
  std::memset(output, 0, sizeof(output));
  DWORD returned = 0;
  const BOOL sent = DeviceIoControl(g_acpiSession.handle, kIoctlEval, const_cast<BYTE*>(request),
                                    requestSize, output, sizeof(output), &returned, nullptr);
  if (!sent) g_acpiSession.lastError = GetLastError();
  BYTE record[kEvalRecordSize];
  *value = AcpiGetOutputArgument(output, record, 0, sizeof(record)) ? AcpiLoad32(record + 4) : 0;
  return sent;
}

}  // namespace

BOOL AcpiGetOutputArgument(const BYTE* output, BYTE* destination, DWORD position, DWORD capacity) {
  if (output == nullptr || destination == nullptr) return FALSE;
  if (position >= AcpiLoad32(output + kOutputCountOffset)) return FALSE;
  // Every record, stepped over or reached, must lie wholly inside the output area; each is at
  // least 8 bytes long, so the walk ends within the area whatever the count says.
  DWORD offset = kOutputFirstRecord;
  for (DWORD index = 0;; ++index) {
    if (kEvalOutputSize - offset < kRecordHeaderSize) return FALSE;
    const DWORD length = RecordLength(output + offset);
    if (kEvalOutputSize - offset < length) return FALSE;
    if (index == position) {
      if (length > capacity) return FALSE;
      std::memcpy(destination, output + offset, length);
      return TRUE;
    }
    offset += length;
  }
}

BOOL AcpiEvalMethod(DWORD methodName, DWORD* value) {
  if (value == nullptr || !EvalGuardPasses()) return FALSE;
  BYTE request[20];
  AcpiStore32(request, kFormNoArgument);
  AcpiStore32(request + 4, methodName);
  AcpiStore32(request + 8, 0);   // argument count
  AcpiStore32(request + 12, 0);  // argument bytes
  AcpiStore32(request + 16, 0);
  return SendEval(request, sizeof(request), value);
}

BOOL AcpiEvalMethodInt(DWORD methodName, DWORD argument, DWORD* value) {
  if (value == nullptr || !EvalGuardPasses()) return FALSE;
  BYTE request[24];
  AcpiStore32(request, kFormOneArgument);
  AcpiStore32(request + 4, methodName);
  AcpiStore32(request + 8, 1);                   // argument count
  AcpiStore32(request + 12, kEvalArgumentSize);  // argument bytes
  if (g_acpiSession.wow64) {
    // A 32-bit process on a 64-bit kernel: the record travels inside the packet.
    StoreIntegerRecord(request + 16, argument);
    return SendEval(request, 24, value);
  }
  // The 32-bit layout: the record stays in the caller's memory and its address travels.
  BYTE* record = AcpiArgumentRecordArea();
  if (record == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    *value = 0;
    return FALSE;
  }
  StoreIntegerRecord(record, argument);
  AcpiStore32(request + 16, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(record)));
  return SendEval(request, 20, value);
}
