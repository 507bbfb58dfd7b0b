// The files the registry is read from: the one registry file and the drop-in files beside it,
// so that several installed packages can each add their keys without editing a shared file.
// Each file's parsed image is kept per version of the file (kernel/file_cache.h).
#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "advapi/registry_file.h"
#include "kernel/file_cache.h"
#include "kernel/text_file.h"

namespace platform {
namespace {

constexpr std::size_t kMaxRegistryBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxDropIns = 256;

// One parsed file, kept per version of the file; an empty image when there is no file.
std::shared_ptr<const RegistryImage> ReadOne(const std::filesystem::path& file) {
  static FileCache<RegistryImage> images(kMaxRegistryBytes);
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<const RegistryImage> image = images.Get(file, &error, [](std::string_view bytes) {
    return std::make_shared<const RegistryImage>(ParseRegistryText(DecodeTextFile(bytes)));
  });
  return image != nullptr ? image : std::make_shared<const RegistryImage>();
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

std::shared_ptr<const RegistryImage> ReadRegistryFiles(const std::filesystem::path& file) {
  std::shared_ptr<const RegistryImage> base = ReadOne(file);
  const std::vector<std::filesystem::path> dropIns = DropIns(file.parent_path() / "registry.d");
  if (dropIns.empty()) return base;
  auto merged = std::make_shared<RegistryImage>(*base);
  for (const std::filesystem::path& dropIn : dropIns) {
    const std::shared_ptr<const RegistryImage> image = ReadOne(dropIn);
    for (const auto& [path, values] : image->keys) {
      RegistryValues& into = merged->keys[path];
      for (const auto& [name, value] : values) into[name] = value;
    }
  }
  return merged;
}

}  // namespace platform
