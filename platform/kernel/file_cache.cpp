// The per-version store of what was made of a file. A version is kept only when it can be told
// from the next one:
//  - The kernel stamps a write with the coarse real-time clock. A file whose modification time
//    is not yet in the past when it is read may be written again within the same clock tick,
//    keeping its size and times; such a version is used once and not kept, so the next use reads
//    the file again (the "racy" case of any cache keyed by file times). This relies on the file
//    system keeping times as fine as the clock's tick, as ext4, XFS, Btrfs and tmpfs do.
//  - Only the few most recently used versions are kept (kMaxEntries), and of those only one of
//    a file above kMaxSmallBytes: a large or hostile file is still read once for all the keys a
//    program reads from it (not once per key), while the memory held stays bounded by one large
//    file's worth, the memory that reading it took anyway.
#include "kernel/file_cache.h"

#include <time.h>

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kMaxEntries = 4;
constexpr std::size_t kMaxSmallBytes = 256 * 1024;

struct Instant {
  std::int64_t seconds;
  std::int64_t nanoseconds;
  auto operator<=>(const Instant&) const = default;
};

Instant FileClockNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return {now.tv_sec, now.tv_nsec};
}

}  // namespace

std::shared_ptr<const void> FileCacheStore::Get(const std::filesystem::path& path, DWORD* error,
                                                const Make& make) {
  const std::string key = path.string();
  if (std::shared_ptr<const void> kept = Kept(key)) {
    *error = ERROR_SUCCESS;
    return kept;
  }
  const Instant readStart = FileClockNow();
  std::string bytes;
  FileVersion version;
  *error = ReadFileBytes(path, m_maxBytes, &bytes, &version);
  if (*error != ERROR_SUCCESS) {
    Drop(key);
    return nullptr;
  }
  std::shared_ptr<const void> made = make(bytes);
  const bool settled = Instant{version.modifiedSeconds, version.modifiedNanoseconds} < readStart;
  if (settled && made != nullptr) {
    Keep(Entry{key, version, made, bytes.size() > kMaxSmallBytes});
  } else {
    Drop(key);
  }
  return made;
}

std::shared_ptr<const void> FileCacheStore::Kept(const std::string& path) {
  std::lock_guard guard(m_lock);
  auto it = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const Entry& e) { return e.path == path; });
  if (it == m_entries.end()) return nullptr;
  FileVersion now;
  if (!CurrentFileVersion(path, &now) || !(now == it->version)) {
    m_entries.erase(it);
    return nullptr;
  }
  std::rotate(m_entries.begin(), it, it + 1);
  return m_entries.front().made;
}

void FileCacheStore::Keep(Entry entry) {
  std::lock_guard guard(m_lock);
  std::erase_if(m_entries,
                [&](const Entry& e) { return e.path == entry.path || (e.large && entry.large); });
  m_entries.insert(m_entries.begin(), std::move(entry));
  if (m_entries.size() > kMaxEntries) m_entries.pop_back();
}

void FileCacheStore::Drop(const std::string& path) {
  std::lock_guard guard(m_lock);
  std::erase_if(m_entries, [&](const Entry& e) { return e.path == path; });
}

}  // namespace platform
