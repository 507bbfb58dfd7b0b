// Bitmaps and block transfer: CreateCompatibleBitmap, CreateDIBSection (32 bits per pixel) and
// BitBlt with SRCCOPY between DCs, clipped to both surfaces and the destination's clip.
#include <algorithm>
#include <cstring>

#include "gdi/object_table.h"
#include "platform/kernel_handles.h"

using namespace platform::gdi;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  if (LookupAs<DcObject>(dc, ObjectKind::kDc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A zero size gives the 1 x 1 default bitmap, as on the platform. Every other bitmap is a
  // 32-bit surface, also for a memory DC that still holds its monochrome default bitmap.
  if (width == 0 || height == 0) return DefaultBitmap();
  std::unique_ptr<BitmapObject> b = MakeBitmap(width, height);
  if (b == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<HBITMAP>(InsertObject(std::move(b)));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits != nullptr) *bits = nullptr;
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  if (dc != nullptr && LookupAs<DcObject>(dc, ObjectKind::kDc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Only what the stand-in draws with: 32 bits per pixel in memory it allocates itself.
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biBitCount != 32 ||
      (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight < -kMaxBitmapDimension) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool bottomUp = h.biHeight > 0;
  std::unique_ptr<BitmapObject> b = MakeBitmap(h.biWidth, bottomUp ? h.biHeight : -h.biHeight);
  if (b == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->bottomUp = bottomUp;
  b->dibSection = true;
  void* memory = b->storage.get();
  HBITMAP bitmap = static_cast<HBITMAP>(InsertObject(std::move(b)));
  if (bits != nullptr) *bits = memory;
  return bitmap;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  // The destination first: when both are one DC over shared pixels, the source then reads the
  // copy the destination has just made.
  DrawTarget to;
  SourceTarget from;
  if (!GetDrawTarget(dest, &to) || !GetSourceTarget(src, &from)) return FALSE;
  if (rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width <= 0 || height <= 0 || to.surface.Empty() || from.surface.Empty()) return TRUE;
  // Work in surface coordinates, clip the source to its surface and the destination to its
  // clip, shifting both rectangles together.
  long dx = static_cast<long>(x) + to.origin.x, dy = static_cast<long>(y) + to.origin.y;
  long sx = static_cast<long>(srcX) + from.origin.x, sy = static_cast<long>(srcY) + from.origin.y;
  long w = width, h = height;
  auto clipStart = [&](long& a, long& b, long& size, long lowA, long lowB) {
    const long cut = std::max({0L, lowA - a, lowB - b});
    a += cut;
    b += cut;
    size -= cut;
  };
  clipStart(dx, sx, w, to.clip.left, from.clip.left);
  clipStart(dy, sy, h, to.clip.top, from.clip.top);
  w = std::min({w, static_cast<long>(to.clip.right) - dx, static_cast<long>(from.clip.right) - sx});
  h = std::min(
      {h, static_cast<long>(to.clip.bottom) - dy, static_cast<long>(from.clip.bottom) - sy});
  if (w <= 0 || h <= 0) return TRUE;
  const bool sameSurface = to.surface.row0 == from.surface.row0;
  const bool downwards = !(sameSurface && dy > sy);
  for (long i = 0; i < h; ++i) {
    const long row = downwards ? i : h - 1 - i;
    BYTE* d = to.surface.Row(static_cast<int>(dy + row)) + dx * 4;
    const BYTE* s = from.surface.Row(static_cast<int>(sy + row)) + sx * 4;
    std::memmove(d, s, static_cast<std::size_t>(w) * 4);
  }
  return TRUE;
}
