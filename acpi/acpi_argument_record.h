// Where the one argument record of a 32-bit evaluation request lives while the request is out.
#pragma once

#include "platform/win_types.h"

// Size of the record the library builds: type, data length, one 32-bit value.
constexpr DWORD kEvalArgumentSize = 8;

// An area of kEvalArgumentSize bytes whose address fits in 32 bits, reused by every request of
// the process (the library runs on one thread); null when no such memory can be had.
BYTE* AcpiArgumentRecordArea();
