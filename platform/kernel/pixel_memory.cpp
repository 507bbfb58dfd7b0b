// CommitPages through madvise(MADV_POPULATE_WRITE) on the page-aligned inside of the block, after
// mincore says the block is not already there, and the heap's thresholds set when the platform
// library is loaded.
#include "kernel/pixel_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

// Blocks below 4 MiB (a full-screen 32-bit surface and less) come from the heap, and the heap
// keeps up to 8 MiB free at its top before it trims. By default the heap would give a freed
// surface back once its frees passed about twice the largest block seen, and the next surface
// would take every page again.
[[maybe_unused]] const bool kHeapKeepsSurfaces = [] {
  ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 8 << 20);
  return true;
}();

}  // namespace

void CommitPages(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::size_t kSmallest = 16 * 1024;
  if (data == nullptr || bytes < kSmallest) return;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
  const std::uintptr_t end = (start + bytes) & ~(page - 1);
  if (end <= begin) return;
  // Memory the heap hands out again is present already and populating it would only walk its
  // pages; a fresh block lacks its first page (new mapping) or its last (a grown heap).
  auto present = [](std::uintptr_t at) {
    unsigned char in = 0;
    return ::mincore(reinterpret_cast<void*>(at), 1, &in) == 0 && (in & 1) != 0;
  };
  if (present(begin) && present(end - page)) return;
  // A kernel without the advice refuses it; the pages then come on first touch as usual.
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace platform
