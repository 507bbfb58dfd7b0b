// The Snapwake probe: a test open of the control device, then a full AcpiOpen (device walk,
// printed device type, WOW64 test, open), one status request and AcpiClose. Every failure reads
// as Snapwake being off.
#include "popup/SnapwakeProbe.h"

#include "acpi/acpi_access.h"

INT ProbeSnapwake() {
  // Without the driver there is nothing to ask: no device walk, no printed line, and the
  // session stays as it was.
  HANDLE testHandle =
      CreateFileW(kAcpiDevicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (testHandle == INVALID_HANDLE_VALUE) {
    return 0;
  }
  CloseHandle(testHandle);

  // A failed open leaves the session's handle INVALID_HANDLE_VALUE, which is not closed.
  if (!AcpiOpen(nullptr)) {
    return 0;
  }

  // The status guard answers 0 on any device that is not WMI-mapped, and a short answer gives
  // status 0; only bit 0 of the status is looked at.
  DWORD status = 0;
  INT snapwakeOn = 0;
  if (AcpiGetDeviceStatus(kDeviceSnapwake, &status) && (status & 1) != 0) {
    snapwakeOn = 1;
  }

  AcpiClose();
  return snapwakeOn;
}
