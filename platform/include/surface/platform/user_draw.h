// Window system drawing helpers that take window-system objects: DrawIcon.
#pragma once

#include "platform/win_types.h"

// Draws the icon at (x, y) at the system icon size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
