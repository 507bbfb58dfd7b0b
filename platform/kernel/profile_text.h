// Looking keys up in the text of an INI file (a profile), with the platform's rules for
// sections, keys, comments, trimming and quotes. Works on decoded text; reading and decoding the
// file is the caller's part.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// A profile's text with its sections indexed by name, built in one pass, so that each lookup
// reads only the lines of one section.
class ProfileIndex {
 public:
  explicit ProfileIndex(std::u16string text);
  ProfileIndex(const ProfileIndex&) = delete;
  ProfileIndex& operator=(const ProfileIndex&) = delete;

  // The value of `key` in the first section named `section`, trimmed and with one enclosing
  // pair of matching quotes removed; empty when the section or the key is missing. `section`
  // and `key` are compared regardless of case and must already be stripped of the caller's
  // spaces. The result views the index's text.
  std::optional<std::u16string_view> Find(std::u16string_view section,
                                          std::u16string_view key) const;

 private:
  struct FoldedHash {
    std::size_t operator()(std::u16string_view name) const;
  };
  struct FoldedEqual {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
  };

  std::u16string m_text;
  // Each section's name (as written) and the lines below its first occurrence, up to the next
  // section line; both view m_text.
  std::unordered_map<std::u16string_view, std::u16string_view, FoldedHash, FoldedEqual> m_sections;
};

}  // namespace platform
