// The desktop that receives user input: opening it tells whether the user can interact now (it
// cannot be opened while the workstation is locked).
#pragma once

#include "platform/win_types.h"

constexpr ACCESS_MASK DESKTOP_READOBJECTS = 0x0001;

// A handle to the input desktop, or null with ERROR_ACCESS_DENIED when it cannot be opened.
HDESK OpenInputDesktop(DWORD dwFlags, BOOL fInherit, ACCESS_MASK dwDesiredAccess);

BOOL CloseDesktop(HDESK hDesktop);
