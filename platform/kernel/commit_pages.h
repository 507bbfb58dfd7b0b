// Taking a new buffer's pages from the system in one call. A large pixel buffer that is about
// to be written in full would otherwise take one page fault per 4 KiB page on first touch;
// populating the range at once costs a fraction of that, and nothing when the pages are
// already there (memory the allocator hands out again).
#pragma once

#include <cstddef>

namespace platform {

// Makes the whole pages inside [data, data + bytes) present and writable. Blocks under 16 KiB,
// and systems that cannot populate a range, are left to fault in page by page.
void CommitPages(void* data, std::size_t bytes);

}  // namespace platform
