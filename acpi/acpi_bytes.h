// Little-endian fields of the control driver's packets, read and written byte by byte so the
// packets are the same whatever the layout of the machine the library runs on.
#pragma once

#include "platform/win_types.h"

inline void AcpiStore16(BYTE* at, WORD value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}

inline void AcpiStore32(BYTE* at, DWORD value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

inline WORD AcpiLoad16(const BYTE* at) {
  return static_cast<WORD>(at[0] | (static_cast<WORD>(at[1]) << 8));
}

inline DWORD AcpiLoad32(const BYTE* at) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}
