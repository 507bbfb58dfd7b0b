// Finding font files with fontconfig: the face a logical font names (through the stand-in's own
// aliases for the Windows family names), and the fallback families, in an order chosen by the
// user-interface language, for characters the named face lacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform::gdi {

// One face in one font file (a collection holds several).
struct FontFile {
  std::string path;
  int index = 0;
  bool operator==(const FontFile&) const = default;
};

// The file fontconfig gives for a face name, weight and slant, after the stand-in's aliases
// ("Calibri" is Carlito, "Arial" and the shell dialog fonts are Liberation Sans). False only when
// fontconfig finds no font at all. Each distinct question reaches fontconfig once per process.
bool MatchFace(const std::u16string& faceName, int weight, bool italic, FontFile* file);

// The fallback faces for characters missing from a logical font's face, best first: the CJK
// families that suit the language's own script first (Korean, Japanese, Simplified or Traditional
// Chinese), then the others, then a wide Latin, Greek and Cyrillic face. Only families that are
// installed are listed. Resolved once per language.
const std::vector<FontFile>& FallbackFaces(LANGID language);

// The fallback faces for characters of a complex script (Arabic, Hebrew, Thai, Devanagari, ...)
// in shaped text, best first: the faces made for the script (ISO 15924 tag in HarfBuzz's form),
// then the faces above for the language, then the other scripts' faces. Resolved once per
// language and script.
const std::vector<FontFile>& ScriptFallbackFaces(LANGID language, std::uint32_t script);

// How many times fontconfig has been asked to match a pattern, for tests of the caches.
int FontQueryCount();

}  // namespace platform::gdi
