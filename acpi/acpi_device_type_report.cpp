// Linked into Quillon only: turns on the "ACPI Device Type: %d" line of AcpiOpen before the
// program's own code runs, so the one library gives each program its behaviour without a flag
// in the programs' code.
#include "acpi/acpi_access.h"

namespace {

const BOOL g_deviceTypeReportWasOn = AcpiSetDeviceTypeReport(TRUE);

}  // namespace
