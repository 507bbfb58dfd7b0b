// Global memory blocks: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize, GlobalFree. A block
// stays at one address for its whole life; a lock count is kept for movable blocks.
#pragma once

#include "platform/win_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had; no block is larger than
// 2 GiB, the most a 32-bit process can have.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's first byte; null with ERROR_INVALID_HANDLE for a handle that is not a block.
LPVOID GlobalLock(HGLOBAL block);
// Nonzero while the block stays locked; FALSE with ERROR_SUCCESS when the last lock went, and
// FALSE with ERROR_NOT_LOCKED for a block that was not locked.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null on success; the handle itself when it is not a block.
HGLOBAL GlobalFree(HGLOBAL block);

constexpr DWORD ERROR_NOT_LOCKED = 158;
