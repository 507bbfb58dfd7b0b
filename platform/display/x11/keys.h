// Keys of an X server as the window system's virtual keys.
#pragma once

#include "platform/win_types.h"

namespace platform {

// The virtual key of an X keysym as the keyboard's unshifted level gives it (so Shift+Tab is
// VK_TAB with VK_SHIFT down); 0 for a keysym that has none.
UINT VirtualKeyOfKeysym(unsigned long keysym);

}  // namespace platform
