// The platform's private access to global memory blocks beyond the public calls.
#pragma once

#include "platform/win_types.h"

namespace platform {

// Grows or shrinks an unlocked movable block (zero-filling new bytes); false for a fixed or
// locked block, which cannot move.
bool ResizeGlobalBlock(HGLOBAL handle, SIZE_T bytes);

}  // namespace platform
