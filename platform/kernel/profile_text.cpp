// The INI lookup behind GetPrivateProfileStringW: one pass over the text finds the sections;
// a lookup then reads the lines of one section. Nothing is copied.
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
#include "kernel/profile_text.h"

#include <cstdint>
#include <utility>

#include "kernel/case_fold.h"
#include "kernel/text_file.h"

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

ProfileIndex::ProfileIndex(std::u16string text) : m_text(std::move(text)) {
  std::u16string_view rest = m_text;
  std::u16string_view name;
  const char16_t* bodyStart = nullptr;
  auto closeSection = [&](const char16_t* bodyEnd) {
    if (bodyStart != nullptr) {
      m_sections.emplace(name, std::u16string_view(bodyStart, bodyEnd - bodyStart));
    }
  };
  while (!rest.empty()) {
    const char16_t* lineStart = rest.data();
    std::u16string_view line = TrimBlanks(NextTextLine(rest));
    if (line.empty() || line.front() != u'[') continue;
    closeSection(lineStart);
    // emplace keeps the first section of a name: later ones are ignored.
    name = line.substr(1);
    std::size_t close = name.find(u']');
    if (close != std::u16string_view::npos) name = name.substr(0, close);
    name = TrimBlanks(name);
    bodyStart = rest.data();
  }
  closeSection(rest.data());
}

std::optional<std::u16string_view> ProfileIndex::Find(std::u16string_view section,
                                                      std::u16string_view key) const {
  auto found = m_sections.find(section);
  if (found == m_sections.end()) return std::nullopt;
  std::u16string_view body = found->second;
  while (!body.empty()) {
    std::u16string_view line = TrimBlanks(NextTextLine(body));
    if (line.empty()) continue;
    std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || line.front() == u';') continue;
    if (EqualsIgnoringCase(TrimBlanks(line.substr(0, eq)), key)) {
      return RemoveEnclosingQuotes(TrimBlanks(line.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

std::size_t ProfileIndex::FoldedHash::operator()(std::u16string_view name) const {
  // FNV-1a over the folded units, so names that compare equal hash equal.
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : name) hash = (hash ^ FoldCase(c)) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

bool ProfileIndex::FoldedEqual::operator()(std::u16string_view a, std::u16string_view b) const {
  return EqualsIgnoringCase(a, b);
}

}  // namespace platform
