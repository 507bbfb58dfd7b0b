// The process-wide session record, shared by the library's own files.
#pragma once

#include "acpi/acpi_access.h"

extern AcpiSession g_acpiSession;

// Neither none nor INVALID_HANDLE_VALUE: the test every guard makes.
inline bool AcpiHandleIsValid(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}
