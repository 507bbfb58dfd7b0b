// Ferrule.exe's stand-in for testing the installer where the real program is not built: it does
// what Ferrule does at installation as bytes on the wire, one "DEVS" request (device 0x00020021,
// value 1) to \\.\QVNACPI, without the ACPI library, and ends silently.
#include <windows.h>

#include "sim/sim_codes.h"
#include "sim/sim_requests.h"

int main() {
  HANDLE device =
      CreateFileW(L"\\\\.\\QVNACPI", GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return 1;
  unsigned char request[16];
  sim::WriteU32(request, sim::kMethodDevs);
  sim::WriteU32(request + 4, 8);
  sim::WriteU32(request + 8, 0x00020021);
  sim::WriteU32(request + 12, 1);
  unsigned char answer[1024];
  DWORD returned = 0;
  BOOL ok = DeviceIoControl(device, sim::kIoctlWmiCall, request, sizeof request, answer,
                            sizeof answer, &returned, nullptr);
  CloseHandle(device);
  return ok ? 0 : 1;
}
