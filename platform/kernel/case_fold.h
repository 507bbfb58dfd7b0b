// Case-insensitive comparison of names (INI sections and keys, registry keys and values), as
// the platform compares them: by simple upper/lower-case pairs, unit by unit.
#pragma once

#include <string_view>

namespace platform {

// The lower-case partner of a UTF-16 unit, for the scripts a name is likely to be written in:
// Basic Latin, Latin-1, Greek and Cyrillic. Other units are their own partner.
char16_t FoldCase(char16_t c);

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform
