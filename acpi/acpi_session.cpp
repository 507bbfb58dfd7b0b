// Device discovery and the session: which kind of ACPI utility device the firmware exposes,
// whether the process runs under WOW64, and the open and close of the control device.
#include <cstdio>
#include <string_view>

#include "acpi/acpi_access.h"
#include "acpi/acpi_session_record.h"

AcpiSession g_acpiSession = {};

namespace {

// Whether AcpiOpen writes its device-type line; see AcpiSetDeviceTypeReport.
BOOL g_acpiReportDeviceType = FALSE;

constexpr DWORD kEnumeratorBytes = 520;
constexpr DWORD kInstanceIdUnits = 260;

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

// The text in a fixed buffer up to its terminator, or the whole buffer when it has none.
std::basic_string_view<WCHAR> BoundedText(const WCHAR* text, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && text[length] != TEXT('\0')) ++length;
  return {text, length};
}

// Writes "ACPI Device Type: <kind>" to standard output. The line is diagnostics: it goes out in
// one WriteFile on the standard output handle, which never waits, so an output that is full or
// has no reader loses the line and the caller goes on.
void ReportDeviceType(AcpiDeviceKind kind) {
  char line[32];
  const int length =
      std::snprintf(line, sizeof line, "ACPI Device Type: %d\n", static_cast<int>(kind));
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

BOOL AcpiSetDeviceTypeReport(BOOL on) {
  BOOL previous = g_acpiReportDeviceType;
  g_acpiReportDeviceType = on;
  return previous;
}

BOOL AcpiIsWow64() {
  // Looked up at each use: older systems have no such export.
  HMODULE kernel = GetModuleHandleW(TEXT("kernel32"));
  if (kernel == nullptr) return FALSE;
  auto isWow64Process =
      reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process"));
  if (isWow64Process == nullptr) return FALSE;
  BOOL wow64 = FALSE;
  isWow64Process(GetCurrentProcess(), &wow64);
  return wow64;
}

BOOL AcpiHasAcpiEnumerator(HDEVINFO deviceList, PSP_DEVINFO_DATA member) {
  WCHAR enumerator[kEnumeratorBytes / sizeof(WCHAR)] = {};
  if (!SetupDiGetDeviceRegistryPropertyW(deviceList, member, SPDRP_ENUMERATOR_NAME, nullptr,
                                         reinterpret_cast<PBYTE>(enumerator), kEnumeratorBytes,
                                         nullptr)) {
    return FALSE;
  }
  return BoundedText(enumerator, std::size(enumerator)) == TEXT("ACPI") ? TRUE : FALSE;
}

AcpiDeviceKind AcpiDetectDevice() {
  HDEVINFO list = SetupDiGetClassDevsW(&GUID_DEVCLASS_SYSTEM, nullptr, nullptr, DIGCF_PRESENT);
  if (list == INVALID_HANDLE_VALUE) return kAcpiDeviceNone;

  AcpiDeviceKind kind = kAcpiDeviceNone;
  SP_DEVINFO_DATA member = {};
  member.cbSize = sizeof(member);
  for (DWORD index = 0; kind == kAcpiDeviceNone && SetupDiEnumDeviceInfo(list, index, &member);
       ++index) {
    if (!AcpiHasAcpiEnumerator(list, &member)) continue;
    WCHAR instanceId[kInstanceIdUnits] = {};
    if (!SetupDiGetDeviceInstanceIdW(list, &member, instanceId, kInstanceIdUnits, nullptr)) {
      continue;
    }
    // The patterns are upper case, so any letter case of the id matches.
    _wcsupr_s(instanceId, kInstanceIdUnits);
    const std::basic_string_view<WCHAR> id = BoundedText(instanceId, kInstanceIdUnits);
    if (id.find(TEXT("ACPI\\QVN0100")) != std::basic_string_view<WCHAR>::npos) {
      kind = kAcpiDeviceLegacy;
    } else if (id == TEXT("ACPI\\PNP0C14\\QVN") || id == TEXT("ACPI\\PNP0C14\\ZODIRAD")) {
      kind = kAcpiDeviceWmi;
    }
  }
  SetupDiDestroyDeviceInfoList(list);
  return kind;
}

BOOL AcpiOpen(LPCWSTR path) {
  g_acpiSession.kind = AcpiDetectDevice();
  if (g_acpiReportDeviceType) ReportDeviceType(g_acpiSession.kind);
  g_acpiSession.wow64 = AcpiIsWow64();
  g_acpiSession.handle =
      CreateFileW(path != nullptr ? path : kAcpiDevicePath, GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return g_acpiSession.handle != INVALID_HANDLE_VALUE ? TRUE : FALSE;
}

BOOL AcpiClose() {
  if (!AcpiHandleIsValid(g_acpiSession.handle)) return FALSE;
  CloseHandle(g_acpiSession.handle);
  g_acpiSession.handle = nullptr;
  return TRUE;
}

BOOL AcpiGetState(AcpiDeviceKind* kind, HANDLE* handle, BOOL* wow64, DWORD* lastError) {
  if (kind != nullptr) *kind = g_acpiSession.kind;
  if (handle != nullptr) *handle = g_acpiSession.handle;
  if (wow64 != nullptr) *wow64 = g_acpiSession.wow64;
  if (lastError != nullptr) *lastError = g_acpiSession.lastError;
  return TRUE;
}
