// How the platform takes memory for pixel buffers (window surfaces, bitmaps, decoded images).
// Such a buffer is large and usually written in full at once: its pages are taken from the
// system in one call rather than one page fault per 4 KiB on first touch. And buffers of a
// window's size come and go on every repaint: the process heap keeps freed blocks of that size
// for the next one instead of giving them back to the system and faulting them in again.
#pragma once

#include <cstddef>

namespace platform {

// Makes the whole pages inside [data, data + bytes) present and writable; costs nothing for
// pages already there (memory the heap hands out again). Blocks under 16 KiB, and systems that
// cannot populate a range, are left to fault in page by page.
void CommitPages(void* data, std::size_t bytes);

}  // namespace platform
