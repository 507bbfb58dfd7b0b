// Parsing the registry's backing file (.reg export format) into keys and values.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Product]
//   "InstallPath"="C:\\Program Files\\Vendor\\"     REG_SZ, \\ and \" escaped
//   "Count"=dword:0000002a                         REG_DWORD
//   "Blob"=hex:01,02,03                            REG_BINARY
//   "Expand"=hex(2):25,00,00,00                    any type, raw bytes; lines may go on with '\'
//   @="default value"                              the key's unnamed value
//   [-HKEY_LOCAL_MACHINE\...] and "Name"=-         deletions, as an import would apply them
//
// The header line and ';' comments are skipped like any line that is neither a key nor a value.
#include "advapi/registry_file.h"

#include <optional>

#include "kernel/case_fold.h"
#include "kernel/text_file.h"

namespace platform {
namespace {

bool StartsWithIgnoringCase(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A hexadecimal number of 1 to 8 digits and nothing else.
std::optional<DWORD> ParseHexNumber(std::u16string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (char16_t c : s) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    value = (value << 4) | static_cast<DWORD>(d);
  }
  return value;
}

// "43,00, 3a,00" (a trailing comma is allowed; an empty list is no bytes).
std::optional<std::vector<BYTE>> ParseHexBytes(std::u16string_view s) {
  std::vector<BYTE> bytes;
  s = TrimBlanks(s);
  while (!s.empty()) {
    std::size_t comma = s.find(u',');
    std::u16string_view item = TrimBlanks(s.substr(0, comma));
    if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return std::nullopt;
    bytes.push_back(static_cast<BYTE>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
    if (comma == std::u16string_view::npos) break;
    s = TrimBlanks(s.substr(comma + 1));
  }
  return bytes;
}

// A quoted text at the start of `s` ("..." with \\ and \" escapes); consumes it from `s`.
// A backslash before any other character is kept as it is, so a hand-written single
// backslash in a path survives.
std::optional<std::u16string> ParseQuoted(std::u16string_view& s) {
  if (s.empty() || s.front() != u'"') return std::nullopt;
  std::u16string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u'"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) c = s[++i];
    out += c;
  }
  return std::nullopt;  // No closing quote.
}

std::vector<BYTE> TextData(std::u16string_view text) {
  std::vector<BYTE> data;
  data.reserve((text.size() + 1) * 2);
  for (char16_t c : text) {
    data.push_back(static_cast<BYTE>(c & 0xFF));
    data.push_back(static_cast<BYTE>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The data part of a value line; empty when it does not parse. `deleted` is set for "-".
std::optional<RegistryValue> ParseData(std::u16string_view data, bool* deleted) {
  *deleted = false;
  if (data == u"-") {
    *deleted = true;
    return std::nullopt;
  }
  if (!data.empty() && data.front() == u'"') {
    auto text = ParseQuoted(data);
    if (!text || !TrimBlanks(data).empty()) return std::nullopt;
    return RegistryValue{1 /* REG_SZ */, TextData(*text)};
  }
  if (StartsWithIgnoringCase(data, u"dword:")) {
    auto number = ParseHexNumber(TrimBlanks(data.substr(6)));
    if (!number) return std::nullopt;
    DWORD v = *number;
    return RegistryValue{4 /* REG_DWORD */,
                         {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                          static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)}};
  }
  if (StartsWithIgnoringCase(data, u"hex")) {
    data.remove_prefix(3);
    DWORD type = 3;  // REG_BINARY
    if (!data.empty() && data.front() == u'(') {
      std::size_t close = data.find(u')');
      if (close == std::u16string_view::npos) return std::nullopt;
      auto number = ParseHexNumber(data.substr(1, close - 1));
      if (!number) return std::nullopt;
      type = *number;
      data.remove_prefix(close + 1);
    }
    if (data.empty() || data.front() != u':') return std::nullopt;
    auto bytes = ParseHexBytes(data.substr(1));
    if (!bytes) return std::nullopt;
    return RegistryValue{type, std::move(*bytes)};
  }
  return std::nullopt;
}

}  // namespace

bool RegistryImage::HasKey(const std::u16string& foldedPath) const {
  if (keys.count(foldedPath) != 0) return true;
  std::u16string parent = foldedPath + u'\\';
  auto it = keys.lower_bound(parent);
  return it != keys.end() && it->first.compare(0, parent.size(), parent) == 0;
}

std::u16string NormalizeKeyPath(std::u16string_view path) {
  std::u16string out;
  out.reserve(path.size());
  while (!path.empty()) {
    std::size_t sep = path.find(u'\\');
    std::u16string_view part = path.substr(0, sep);
    if (!part.empty()) {
      if (!out.empty()) out += u'\\';
      for (char16_t c : part) out += FoldCase(c);
    }
    if (sep == std::u16string_view::npos) break;
    path.remove_prefix(sep + 1);
  }
  return out;
}

RegistryImage ParseRegistryText(std::u16string_view text) {
  RegistryImage image;
  RegistryValues* current = nullptr;
  while (!text.empty()) {
    std::u16string_view line = TrimBlanks(NextTextLine(text));
    if (line.empty()) continue;

    if (line.front() == u'[') {
      current = nullptr;
      std::size_t close = line.rfind(u']');
      if (close == std::u16string_view::npos) continue;
      std::u16string_view name = TrimBlanks(line.substr(1, close - 1));
      if (name.empty() || name.front() == u'-') continue;  // Broken, or a deletion.
      std::u16string path = NormalizeKeyPath(name);
      if (!path.empty()) current = &image.keys[path];
      continue;
    }
    if (line.front() != u'"' && line.front() != u'@') continue;

    std::u16string name;
    std::u16string_view rest = line;
    if (rest.front() == u'@') {
      rest.remove_prefix(1);
    } else {
      auto quoted = ParseQuoted(rest);
      if (!quoted) continue;
      name = std::move(*quoted);
    }
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != u'=') continue;
    rest = TrimBlanks(rest.substr(1));

    // Hex lists go on over the following lines while a line ends with a backslash.
    std::u16string joined;
    if (StartsWithIgnoringCase(rest, u"hex") && !rest.empty() && rest.back() == u'\\') {
      joined.assign(rest);
      while (!joined.empty() && joined.back() == u'\\' && !text.empty()) {
        joined.pop_back();
        joined += TrimBlanks(NextTextLine(text));
      }
      if (!joined.empty() && joined.back() == u'\\') joined.pop_back();
      rest = joined;
    }

    if (current == nullptr) continue;
    for (char16_t& c : name) c = FoldCase(c);
    bool deleted = false;
    auto value = ParseData(rest, &deleted);
    if (deleted) {
      current->erase(name);
    } else if (value) {
      (*current)[name] = std::move(*value);
    }
  }
  return image;
}

}  // namespace platform
