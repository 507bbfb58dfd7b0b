// The files the registry is read from: the one registry file and the drop-in files beside it,
// so that several installed packages can each add their keys without editing a shared file.
#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "internal/registry_file.h"
#include "internal/text_file.h"

namespace platform {
namespace {

constexpr std::size_t kMaxRegistryBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxDropIns = 256;

RegistryImage ReadOne(const std::filesystem::path& file) {
  std::string bytes;
  if (ReadFileBytes(file, kMaxRegistryBytes, &bytes) != ERROR_SUCCESS) return {};
  return ParseRegistryText(DecodeTextFile(bytes));
}

// The drop-in files' paths in name order: every name is listed and sorted before the cap, so
// the files read never depend on the order the folder happens to list them in.
std::vector<std::filesystem::path> DropIns(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() == ".reg") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  if (files.size() > kMaxDropIns) files.resize(kMaxDropIns);
  return files;
}

}  // namespace

RegistryImage ReadRegistryFiles(const std::filesystem::path& file) {
  RegistryImage image = ReadOne(file);
  for (const std::filesystem::path& dropIn : DropIns(file.parent_path() / "registry.d")) {
    for (auto& [path, values] : ReadOne(dropIn).keys) {
      RegistryValues& merged = image.keys[path];
      for (auto& [name, value] : values) merged[name] = std::move(value);
    }
  }
  return image;
}

}  // namespace platform
