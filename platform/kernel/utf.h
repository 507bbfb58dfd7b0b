// UTF-8 <-> UTF-16 conversion for the stand-in's internals. Invalid sequences become U+FFFD;
// the conversions never read outside the given view.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The code point that starts at text[*at] (which must be inside the text): a surrogate pair
// becomes one code point and *at is left on its second unit; a lone surrogate is U+FFFD.
char32_t DecodeUtf16At(std::u16string_view text, std::size_t* at);

// Length of a null-terminated UTF-16 text.
std::size_t WideLength(const char16_t* text);

}  // namespace platform
