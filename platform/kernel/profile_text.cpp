// The INI lookup behind GetPrivateProfileStringW. One forward pass over the text, stopping at
// the answer; nothing is copied.
//
// Rules reproduced (some surprise readers of other INI parsers):
//  - Lines end at CR LF, LF or a lone CR. A NUL unit ends its line's text there; the rest of
//    that line is dropped and the next line is read as usual.
//  - A section line starts with '[' (after spaces and tabs) and ends at its first ']'; what
//    follows the ']' is ignored. A '[' with no ']' names a section up to the end of the line
//    (uncertain on the platform; chosen and pinned by a test).
//  - A second section of a name already seen is ignored: the search ends with the first one.
//  - A key line needs '='; a key that starts with ';' is a comment, while ';' inside a value is
//    literal and '#' is never a comment. Lines before the first section are unreachable.
//  - Spaces and tabs around names and values are ignored; one pair of quotes (the same quote
//    character, '"' or '\'') enclosing the whole value is removed, and only that pair.
#include "internal/profile_text.h"

#include "internal/case_fold.h"
#include "internal/text_file.h"

namespace platform {
namespace {

std::u16string_view RemoveEnclosingQuotes(std::u16string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == u'"' || value.front() == u'\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

std::optional<std::u16string_view> FindProfileValue(std::u16string_view text,
                                                    std::u16string_view section,
                                                    std::u16string_view key) {
  bool inSection = false;
  while (!text.empty()) {
    std::u16string_view line = TrimBlanks(NextTextLine(text));
    if (line.empty()) continue;
    if (line.front() == u'[') {
      // Leaving the first section of the name ends the search: later ones are ignored.
      if (inSection) return std::nullopt;
      std::u16string_view name = line.substr(1);
      std::size_t close = name.find(u']');
      if (close != std::u16string_view::npos) name = name.substr(0, close);
      inSection = EqualsIgnoringCase(TrimBlanks(name), section);
      continue;
    }
    if (!inSection) continue;
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || line.front() == u';') continue;
    if (EqualsIgnoringCase(TrimBlanks(line.substr(0, eq)), key)) {
      return RemoveEnclosingQuotes(TrimBlanks(line.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

}  // namespace platform
