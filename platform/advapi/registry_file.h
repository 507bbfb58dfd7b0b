// The registry's backing file: a text file in the .reg export format that regedit writes
// ("Windows Registry Editor Version 5.00", UTF-16LE with a byte-order mark, or UTF-8), parsed
// into the keys and values it holds.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct RegistryValue {
  DWORD type = 0;
  std::vector<BYTE> data;
};

// Values of one key, by name folded to lower case ("" is the key's default value, "@").
using RegistryValues = std::map<std::u16string, RegistryValue>;

// Every key the file names, by its full path folded to lower case, components joined by one
// backslash: "hkey_local_machine\software\kavo".
struct RegistryImage {
  std::map<std::u16string, RegistryValues> keys;

  // Whether the key is in the image, itself or as the parent of a key that is.
  bool HasKey(const std::u16string& foldedPath) const;
};

// A key path folded to lower case, with empty components dropped.
std::u16string NormalizeKeyPath(std::u16string_view path);

// Parses decoded .reg text. Lines that do not parse (a broken key line, a value with a bad
// escape, a bad hex byte, a value outside any key) are skipped. Where a key or value appears
// twice, the key's values are merged and the later value wins, as an import would.
RegistryImage ParseRegistryText(std::u16string_view text);

// The registry as the files hold it: `file`, then the drop-in files "*.reg" of the folder
// "registry.d" beside it, in the byte order of their names (so "10-a.reg" before "50-b.reg").
// Each file is parsed on its own; a later file adds keys and values and replaces a value of the
// same name, but cannot delete what an earlier file holds. Each file is read up to 8 MiB, and
// the first 256 names in that order are read (the rest are ignored). Missing files are empty.
std::shared_ptr<const RegistryImage> ReadRegistryFiles(const std::filesystem::path& file);

}  // namespace platform
