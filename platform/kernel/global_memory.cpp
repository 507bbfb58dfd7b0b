// Global memory blocks. A fixed block's handle is its address, as on the platform; a movable
// block's handle is a separate token whose GlobalLock gives the address and counts locks.
#include "kernel/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/kernel_global.h"
#include "platform/kernel_handles.h"

namespace {

// The largest block, as for the 32-bit processes the programs are: 2 GiB.
constexpr SIZE_T kMaxBlockBytes = SIZE_T{1} << 31;

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  bool movable = false;
  int locks = 0;
};

struct BlockTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, Block> blocks;
};

BlockTable& Blocks() {
  static BlockTable table;
  return table;
}

Block* Find(BlockTable& t, HGLOBAL handle) {
  auto it = t.blocks.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.blocks.end() ? nullptr : &it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // One byte at least, so every block has a distinct address.
  void* data = (flags & GMEM_ZEROINIT) != 0 ? std::calloc(bytes == 0 ? 1 : bytes, 1)
                                            : std::malloc(bytes == 0 ? 1 : bytes);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block{data, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(data);
  if (block.movable) {
    // A token that no fixed block can have: an odd value (allocations are aligned).
    static std::uintptr_t nextToken = 0x00030001;
    handle = nextToken;
    nextToken += 2;
  }
  t.blocks.emplace(handle, block);
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL handle) {
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->movable) b->locks++;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!b->movable || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  b->locks--;
  if (b->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  std::free(b->data);
  t.blocks.erase(reinterpret_cast<std::uintptr_t>(handle));
  return nullptr;
}

namespace platform {

// Grows or shrinks an unlocked movable block; used by streams that write past the end.
bool ResizeGlobalBlock(HGLOBAL handle, SIZE_T bytes) {
  BlockTable& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, handle);
  if (b == nullptr || !b->movable || b->locks != 0 || bytes > kMaxBlockBytes) return false;
  void* grown = std::realloc(b->data, bytes == 0 ? 1 : bytes);
  if (grown == nullptr) return false;
  if (bytes > b->size) std::memset(static_cast<BYTE*>(grown) + b->size, 0, bytes - b->size);
  b->data = grown;
  b->size = bytes;
  return true;
}

}  // namespace platform
