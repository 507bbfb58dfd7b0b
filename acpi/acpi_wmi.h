// The library's own unguarded WMI-style request; callers outside the library use the guarded
// operations of acpi_access.h.
#pragma once

#include "acpi/acpi_access.h"

// Sends a WmiCallRequest for `methodId` with `argumentBytes` bytes of arguments on the session's
// handle, whatever it is, and copies at most *capacity bytes of the answer to `output`, setting
// *capacity to the number copied. A failed request sets the session's lastError and leaves the
// output and *capacity alone. A request that cannot be built (8 + argumentBytes overflows, or
// no memory) fails without being sent and without touching lastError.
BOOL AcpiSendWmiCall(DWORD methodId, const BYTE* arguments, DWORD argumentBytes, BYTE* output,
                     DWORD* capacity);
