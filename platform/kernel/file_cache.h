// What the stand-in makes of a configuration file (a decoded and indexed profile, a parsed
// registry file), kept per version of the file: a file is read and made again only after it has
// changed, as the platform keeps the current profile and registry in memory.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/text_file.h"

namespace platform {

// The untyped store behind FileCache.
class FileCacheStore {
 public:
  using Make = std::function<std::shared_ptr<const void>(std::string_view bytes)>;

  // Reads at most maxBytes bytes of each file, as ReadFileBytes does.
  explicit FileCacheStore(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

  // What `make` made of the file's present version: kept from an earlier call when the file's
  // version (FileVersion) is the one read then, otherwise read and made now. Null, with
  // ReadFileBytes's error in *error, when the file cannot be read.
  std::shared_ptr<const void> Get(const std::filesystem::path& path, DWORD* error,
                                  const Make& make);

 private:
  struct Entry {
    std::string path;
    FileVersion version;
    std::shared_ptr<const void> made;
    bool large;  // made from more bytes than a small file has
  };

  std::shared_ptr<const void> Kept(const std::string& path);
  void Keep(Entry entry);
  void Drop(const std::string& path);

  std::size_t m_maxBytes;
  std::mutex m_lock;
  std::vector<Entry> m_entries;  // the most recently used first
};

// A FileCacheStore that makes one type.
template <class T>
class FileCache {
 public:
  explicit FileCache(std::size_t maxBytes) : m_store(maxBytes) {}

  // `make` takes the file's bytes and gives a std::shared_ptr<const T>.
  template <class MakeT>
  std::shared_ptr<const T> Get(const std::filesystem::path& path, DWORD* error, MakeT make) {
    return std::static_pointer_cast<const T>(m_store.Get(
        path, error,
        [&](std::string_view bytes) -> std::shared_ptr<const void> { return make(bytes); }));
  }

 private:
  FileCacheStore m_store;
};

}  // namespace platform
