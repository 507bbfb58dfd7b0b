// The window system's private record of layered windows: the attributes SetLayeredWindowAttributes
// gave and the last image UpdateLayeredWindow handed over, for the display that presents them and
// for tests.
#pragma once

#include <vector>

#include "platform/user_layered.h"
#include "platform/win_types.h"

namespace platform::user {

struct LayeredState {
  // SetLayeredWindowAttributes.
  bool hasAttributes = false;
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD attributeFlags = 0;
  // UpdateLayeredWindow: the last image (premultiplied blue-green-red-alpha, rows top-down,
  // width * 4 bytes a row), its blend, key and flags, and how many updates there were.
  unsigned updates = 0;
  int width = 0;
  int height = 0;
  std::vector<BYTE> bgra;
  BLENDFUNCTION blend{};
  COLORREF updateKey = 0;
  DWORD updateFlags = 0;
};

// The record of a live window, or null when it was never layered.
const LayeredState* FindLayeredState(HWND hwnd);

}  // namespace platform::user
