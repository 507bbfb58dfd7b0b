// The GDI object table: every HDC, HBITMAP, HBRUSH and HFONT the stand-in hands out names one
// GdiObject here. Handles are counters, never addresses, so a stale handle is simply unknown.
// GDI belongs to the user-interface thread; one recursive lock keeps the table consistent if
// another thread calls in anyway.
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi/dc.h"
#include "platform/gdi.h"

namespace platform::gdi {

enum class ObjectKind { kBitmap, kBrush, kFont, kDc };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  ObjectKind kind;
  bool stock = false;
  // Selections into DCs, current or held in a saved DC state; such an object is not deleted.
  int uses = 0;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjectKind::kBitmap) {}
  int width = 0;
  int height = 0;
  // The pixels, width * height * 4 bytes: either the bitmap's own (`storage`, from calloc: large
  // blocks come as fresh zero pages from the system, so a new bitmap is zero without a pass that
  // writes the zeros) or, until the first write, pixels shared read-only with other holders
  // (`shared`, top-down rows). Exactly one of the two is set.
  std::unique_ptr<BYTE, void (*)(void*)> storage{nullptr, std::free};
  std::shared_ptr<const BYTE> shared;
  bool bottomUp = false;    // rows stored bottom-up (a DIB section with positive height)
  bool dibSection = false;  // GetObjectW reports the bits only for a DIB section
  int reportedBitsPixel = 32;
  HDC selectedInto = nullptr;
  // The pixels to write: shared pixels are first copied into storage of the bitmap's own. False
  // when that copy finds no memory. Call under TableLock().
  bool GetSurface(Surface* surface);
  // The pixels to read, shared or not.
  SourceSurface GetPixels() const;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjectKind::kBrush) {}
  COLORREF color = 0;
  bool hollow = false;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjectKind::kFont) {}
  LOGFONTW description{};
};

enum class DcKind { kMemory, kWindow, kDisplay };

// What SaveDC keeps and RestoreDC puts back.
struct DcSelection {
  HBITMAP bitmap = nullptr;
  DcState state;
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(ObjectKind::kDc) {}
  DcKind dcKind = DcKind::kMemory;
  DcSelection current;
  std::vector<DcSelection> saved;
  // Window DCs only.
  HWND window = nullptr;
  Surface windowSurface;
  std::shared_ptr<void> windowSurfaceOwner;
  POINT origin{0, 0};
  RECT clip{0, 0, 0, 0};
};

std::recursive_mutex& TableLock();

// Takes ownership; returns the new handle.
void* InsertObject(std::unique_ptr<GdiObject> object);
GdiObject* LookupObject(const void* handle);
template <typename T>
T* LookupAs(const void* handle, ObjectKind kind) {
  GdiObject* o = LookupObject(handle);
  return o != nullptr && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
void RemoveObject(const void* handle);

// Selection bookkeeping for objects referenced by a DC's current or saved state.
void AddUse(const void* handle);
void DropUse(const void* handle);

// The stock white brush and system font, and the 1 x 1 bitmap of a fresh memory DC.
HBRUSH DefaultBrush();
HFONT DefaultFont();
HBITMAP DefaultBitmap();

// Width and height limit of a bitmap, and its byte limit.
constexpr int kMaxBitmapDimension = 16384;
constexpr std::size_t kMaxBitmapBytes = 256u << 20;

// Makes a bitmap object of the size with zeroed pixels; null on a bad size or no memory.
std::unique_ptr<BitmapObject> MakeBitmap(int width, int height);

}  // namespace platform::gdi
