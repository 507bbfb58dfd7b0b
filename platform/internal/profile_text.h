// Looking a key up in the text of an INI file (a profile), with the platform's rules for
// sections, keys, comments, trimming and quotes. Works on decoded text; reading and decoding the
// file is the caller's part.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The value of `key` in the first section named `section`, trimmed and with one enclosing pair
// of matching quotes removed; empty when the section or the key is missing. `section` and `key`
// are compared regardless of case and must already be stripped of the caller's spaces. The
// result views `text`.
std::optional<std::u16string_view> FindProfileValue(std::u16string_view text,
                                                    std::u16string_view section,
                                                    std::u16string_view key);

}  // namespace platform
