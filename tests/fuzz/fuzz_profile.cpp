// Fuzzes GetPrivateProfileStringW over arbitrary file bytes and buffer sizes. The first input
// byte picks the section, the key and the default, the next two the buffer size; the rest is
// the file. The answer must be terminated within the buffer, and equal to what a simple
// reference reader finds (below, written apart from the platform's one-pass lookup) when it
// fits, or its first nSize - 1 units with ERROR_MORE_DATA when it does not. The buffer is a
// heap block of exactly nSize units, so the sanitizers see any write past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/case_fold.h"
#include "kernel/text_file.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr const char16_t* kSections[] = {u"LanID", u" English ", u"german", u""};
constexpr const char16_t* kKeys[] = {u"0x0409", u"Sleep ", u"msg", u";k"};
constexpr const char16_t* kDefaults[] = {nullptr, u"", u"dflt  ", u"  x"};

std::u16string_view Trim(std::u16string_view s, std::u16string_view blanks) {
  while (!s.empty() && blanks.find(s.front()) != std::u16string_view::npos) s.remove_prefix(1);
  while (!s.empty() && blanks.find(s.back()) != std::u16string_view::npos) s.remove_suffix(1);
  return s;
}

// The file's lines: CR LF, LF and a lone CR end a line; a NUL ends the line's text.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  for (std::u16string& line : lines) line = line.substr(0, line.find(u'\0'));
  return lines;
}

// The reference: the key's value in the first section of the name, or nothing.
bool ReferenceLookup(const std::u16string& text, std::u16string_view section,
                     std::u16string_view key, std::u16string* value) {
  int seen = 0;  // sections of the name met so far
  for (const std::u16string& raw : Lines(text)) {
    std::u16string_view line = Trim(raw, u" \t");
    if (!line.empty() && line[0] == u'[') {
      std::u16string_view name = line.substr(1);
      name = name.substr(0, name.find(u']'));
      if (seen > 0) return false;  // the first section of the name has ended
      if (platform::EqualsIgnoringCase(Trim(name, u" \t"), section)) ++seen;
      continue;
    }
    std::size_t eq = line.find(u'=');
    if (seen == 0 || eq == std::u16string_view::npos || line[0] == u';') continue;
    if (!platform::EqualsIgnoringCase(Trim(line.substr(0, eq), u" \t"), key)) continue;
    std::u16string_view v = Trim(line.substr(eq + 1), u" \t");
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\'')) {
      v = v.substr(1, v.size() - 2);
    }
    *value = v;
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScriptedHost host;
  static platform::ScopedHost scope(host);
  if (size < 3) return 0;
  const std::uint8_t pick = data[0];
  const DWORD nSize = (static_cast<DWORD>(data[1]) | (static_cast<DWORD>(data[2]) << 8)) % 600;
  const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
  host.WriteFile("c/fuzz.ini", bytes);

  const char16_t* section = kSections[pick & 3];
  const char16_t* key = kKeys[(pick >> 2) & 3];
  const char16_t* defaultText = kDefaults[(pick >> 4) & 3];

  std::u16string expected;
  if (!ReferenceLookup(platform::DecodeTextFile(bytes), Trim(section, u" "), Trim(key, u" "),
                       &expected)) {
    expected = defaultText != nullptr ? defaultText : u"";
    while (!expected.empty() && expected.back() == u' ') expected.pop_back();
  }

  std::vector<char16_t> buffer(nSize == 0 ? 1 : nSize, u'#');
  const DWORD result =
      GetPrivateProfileStringW(section, key, defaultText, buffer.data(), nSize, u"C:\\fuzz.ini");
  if (nSize == 0) {
    if (result != 0 || buffer[0] != u'#') std::abort();
    return 0;
  }
  if (result > nSize - 1 || buffer[result] != u'\0') std::abort();
  const std::u16string_view got(buffer.data(), result);
  if (expected.size() < nSize) {
    if (got != expected) std::abort();
  } else if (got != std::u16string_view(expected).substr(0, nSize - 1) ||
             GetLastError() != ERROR_MORE_DATA) {
    std::abort();
  }
  return 0;
}
