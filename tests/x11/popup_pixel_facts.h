// What the screen must show of a popup, checked the same way on every build's screen (the Linux
// build's and Quillon.exe's under Wine): the panel's partly transparent pixels blended over
// the desktop by the image's alpha, each button face in the colours of its picture with the cyan
// frame on the hot one alone, no pixel of the dialog's colour key, and each caption's ink centred
// in its face.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "images.h"
#include "popup_x_fixture.h"

namespace x11_test {

// The desktop's colour (0xRRGGBB) at root coordinates.
using DesktopAt = std::function<std::uint32_t(int, int)>;

// The screen's colour where the image's premultiplied pixel lies over `below`, each division by
// 255 rounded to nearest.
std::uint32_t Blended(const resgen::Rgba& p, std::uint32_t below);

// Within 2 in each channel.
bool Near(std::uint32_t a, std::uint32_t b);

// The first shadow pixel of the popup whose picture is at the area's top left that is not the
// image's pixel blended over `desktop`, described; empty when all are.
std::string FirstWrongShadow(const harness::ScreenArea& screen, const DesktopAt& desktop);

// Every fact for the popup at the area's top left (the area the popup's size) with button `hot`
// (1 to 4) hot; the blend only when `blended`. The first fact that does not hold, described;
// empty when all do.
std::string BrokenPixelFact(const harness::ScreenArea& screen, int hot, const DesktopAt& desktop,
                            bool blended);

}  // namespace x11_test
