// Quillon's version resource (VS_VERSIONINFO): fixed file information and one string table.
#pragma once

#include <cstdint>
#include <vector>

namespace resgen {

std::vector<std::uint8_t> QuillonVersionBlock();

}  // namespace resgen
