// Composing a row of straight pixels over premultiplied ones, as DrawImage does one to one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::gdiplus {

// Source-over of `count` straight blue-green-red-alpha pixels at s onto the premultiplied ones
// at d, premultiplying on the way: opaque pixels are copied, transparent ones leave the
// destination as it was. Every result is exactly SourceOver(Premultiplied(source), destination).
void ComposeStraightOver(std::uint8_t* d, const std::uint8_t* s, std::size_t count);

}  // namespace platform::gdiplus
