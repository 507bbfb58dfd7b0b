// Fuzzes the registry file: arbitrary bytes are parsed as .reg text, then read back through the
// registry calls as a program reads it. Every value of the first keys is queried for its size,
// with a buffer of exactly that size (the whole value, ERROR_SUCCESS) and with one byte less
// (ERROR_MORE_DATA, the needed size, the buffer untouched). Buffers are heap blocks of exactly
// their size, so the sanitizers see any access outside them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "advapi/registry_file.h"
#include "kernel/text_file.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr std::size_t kKeysQueried = 8;
constexpr std::u16string_view kMachinePrefix = u"hkey_local_machine\\";

void QueryValue(HKEY key, const std::u16string& name, const platform::RegistryValue& value) {
  DWORD type = 0;
  DWORD needed = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &needed) != ERROR_SUCCESS ||
      type != value.type || needed != value.data.size()) {
    std::abort();
  }
  std::vector<BYTE> exact(needed);
  DWORD size = needed;
  if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, exact.data(), &size) != ERROR_SUCCESS ||
      size != needed || exact != value.data) {
    std::abort();
  }
  if (needed == 0) return;
  // A value of one byte gets a one-byte block offered as empty: an empty vector's data() is
  // null, and a null buffer asks for the size instead.
  std::vector<BYTE> shortBuffer(std::max<DWORD>(needed - 1, 1), 0xA5);
  size = needed - 1;
  if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, shortBuffer.data(), &size) !=
          ERROR_MORE_DATA ||
      size != needed ||
      std::any_of(shortBuffer.begin(), shortBuffer.end(), [](BYTE b) { return b != 0xA5; })) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScriptedHost host;
  static platform::ScopedHost scope(host);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const platform::RegistryImage image =
      platform::ParseRegistryText(platform::DecodeTextFile(bytes));
  host.WriteFile("registry.reg", bytes);

  std::size_t queried = 0;
  for (const auto& [path, values] : image.keys) {
    if (queried == kKeysQueried) break;
    // Names a program can pass: below the machine root, without NUL units.
    if (path.compare(0, kMachinePrefix.size(), kMachinePrefix) != 0 ||
        path.find(u'\0') != std::u16string::npos) {
      continue;
    }
    ++queried;
    const std::u16string subKey = path.substr(kMachinePrefix.size());
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0,
                        KEY_READ | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      std::abort();
    }
    for (const auto& [name, value] : values) {
      if (name.find(u'\0') == std::u16string::npos) QueryValue(key, name, value);
    }
    RegCloseKey(key);
  }
  return 0;
}
