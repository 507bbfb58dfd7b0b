// The desktop the started programs sit on: a picture of one colour published as the root's
// background and through _XROOTPMAP_ID (compositors paint RGB 128,128,128 without it), and the
// work area a panel leaves (_NET_WORKAREA).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "harness/x/x_connection.h"

namespace harness {

// `rgb` as 0xRRGGBB; the picture lives as long as the connection.
void PublishDesktop(const XConnection& x, std::uint32_t rgb);

// One desktop whose work area is this rectangle of the root.
void PublishWorkArea(const XConnection& x, int left, int top, int width, int height);

}  // namespace harness
