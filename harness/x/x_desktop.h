// The desktop the started programs sit on: a picture (of one colour, or any) published as the
// root's background and through _XROOTPMAP_ID (compositors paint RGB 128,128,128 without it,
// and programs that blend over the desktop read it), and the work area a panel leaves
// (_NET_WORKAREA).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "harness/x/x_connection.h"

namespace harness {

// `rgb` as 0xRRGGBB; the picture lives as long as the connection.
void PublishDesktop(const XConnection& x, std::uint32_t rgb);

// A picture of the whole screen, `rgbAt(x, y)` as 0xRRGGBB at each point, published the same way
// in place of the one before (which it frees: the root's picture changes while programs show).
void PublishDesktopPicture(const XConnection& x,
                           const std::function<std::uint32_t(int, int)>& rgbAt);

// Takes _XROOTPMAP_ID and ESETROOT_PMAP_ID away; the root keeps showing its background.
void ForgetDesktopPicture(const XConnection& x);

// One desktop whose work area is this rectangle of the root.
void PublishWorkArea(const XConnection& x, int left, int top, int width, int height);

}  // namespace harness
