// The C run-time's secure string helpers that the system calls.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

using errno_t = int;

// Upper-cases the null-terminated text in place. `size` is the buffer's capacity in units; the
// terminator must lie within it. A null buffer, or no terminator within `size` units, answers
// EINVAL and leaves an empty text (when the buffer is not null and size is not 0), as the run
// time does. Only the letters a to z change: the programs run in the "C" locale, where that is
// the whole of the upper-case mapping.
errno_t _wcsupr_s(WCHAR* text, std::size_t size);
