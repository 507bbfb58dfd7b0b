// The GDI object table, stock objects, brushes and fonts, and the calls that work on any
// object: SelectObject, GetObjectW, DeleteObject, GetStockObject, GetObjectType.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "gdi/object_table.h"
#include "kernel/pixel_memory.h"
#include "platform/kernel_handles.h"

namespace platform::gdi {
namespace {

// The map owns each object through a unique_ptr, so erasing an entry destroys the object, while
// growth of the map leaves pointers to the objects valid. Every access goes through Objects() and
// needs TableLock().
struct Table {
  std::unordered_map<std::uintptr_t, std::unique_ptr<GdiObject>> objects;
  // The first handles are 0x10000, 0x10004 and 0x10008. Zero is never issued, so looking up a null
  // handle simply finds nothing.
  std::uintptr_t next = 0x00010000;
  // Counts the entries flagged as stock, which LiveObjectCount() subtracts. Code that inserts
  // another stock object must raise it too.
  std::size_t stockCount = 0;
};

Table& Objects() {
  static Table table;
  return table;
}

// Cuts a long name to LF_FACESIZE - 1 characters so that the terminator always fits. Characters
// after the terminator keep their old values; both callers start from a zeroed LOGFONTW.
void CopyFace(LOGFONTW* f, std::u16string_view face) {
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, f->lfFaceName);
  f->lfFaceName[n] = 0;
}

// Builds a new object on each call. GetStockObject() keeps the handle, so each index is made once,
// and it holds the table lock that guards the stockCount update here.
HGDIOBJ MakeStock(int index) {
  std::unique_ptr<GdiObject> object;
  auto brush = [](COLORREF c, bool hollow) {
    auto b = std::make_unique<BrushObject>();
    b->color = c;
    b->hollow = hollow;
    return b;
  };
  auto font = [](LONG height, LONG weight, std::u16string_view face) {
    auto f = std::make_unique<FontObject>();
    f->description.lfHeight = height;
    f->description.lfWeight = weight;
    f->description.lfCharSet = static_cast<BYTE>(DEFAULT_CHARSET);
    CopyFace(&f->description, face);
    return f;
  };
  switch (index) {
    case WHITE_BRUSH:
      object = brush(RGB(255, 255, 255), false);
      break;
    case LTGRAY_BRUSH:
      object = brush(RGB(192, 192, 192), false);
      break;
    case GRAY_BRUSH:
      object = brush(RGB(128, 128, 128), false);
      break;
    case DKGRAY_BRUSH:
      object = brush(RGB(64, 64, 64), false);
      break;
    case BLACK_BRUSH:
      object = brush(RGB(0, 0, 0), false);
      break;
    case NULL_BRUSH:
      // The colour is a placeholder: GetBrushColor() fails for a hollow brush before it reads it.
      object = brush(0, true);
      break;
    case ANSI_VAR_FONT:
      object = font(12, FW_NORMAL, u"MS Sans Serif");
      break;
    case SYSTEM_FONT:
      object = font(16, FW_BOLD, u"System");
      break;
    case DEFAULT_GUI_FONT:
      object = font(-11, FW_NORMAL, u"MS Shell Dlg");
      break;
    default:
      // An unsupported index leaves before the count and the table change.
      return nullptr;
  }
  object->stock = true;
  Objects().stockCount++;
  return InsertObject(std::move(object));
}

// The surface over a bitmap's pixels; empty rows when it has none.
template <typename Byte>
BasicSurface<Byte> Layout(Byte* pixels, int width, int height, bool bottomUp) {
  BasicSurface<Byte> s;
  s.width = width;
  s.height = height;
  // The signed type lets the row size be negated for a bottom-up stride.
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
  if (pixels == nullptr) return s;
  if (bottomUp) {
    // Row 0 is the last row in memory. For a 2 x 3 bitmap rowBytes is 8, so row0 is pixels + 16
    // and the stride is -8: row 1 lies at +8 and row 2 at +0.
    s.row0 = pixels + (height - 1) * rowBytes;
    s.stride = -rowBytes;
  } else {
    s.row0 = pixels;
    s.stride = rowBytes;
  }
  return s;
}

// A bitmap object of the size without pixels yet; null on a bad size.
std::unique_ptr<BitmapObject> SizedBitmap(int width, int height) {
  // The sides are checked before the product, which therefore stays at or below 16384 * 16384 * 4
  // = 2^30 and cannot overflow. The byte limit is inclusive: 8192 x 8192 x 4 is exactly 256 MiB
  // and passes, while 16384 x 4097 is refused.
  if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension ||
      static_cast<std::size_t>(width) * height * 4 > kMaxBitmapBytes) {
    return nullptr;
  }
  auto b = std::make_unique<BitmapObject>();
  b->width = width;
  b->height = height;
  return b;
}

}  // namespace

// Copy on first write: other holders of the shared pixels never see the changes. A SourceSurface
// taken from GetPixels() before this call may still point at the shared block, so fetch it again
// afterwards.
bool BitmapObject::GetSurface(Surface* surface) {
  if (shared != nullptr) {
    // Every byte is overwritten by the copy, so the block need not be zeroed first.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    storage.reset(static_cast<BYTE*>(std::malloc(bytes)));
    // The shared pixels are released only after the copy, so a failed allocation leaves the bitmap
    // readable and a later call can try again.
    if (storage == nullptr) return false;
    CommitPages(storage.get(), bytes);
    std::memcpy(storage.get(), shared.get(), bytes);
    // From here GetPixels() reads the bitmap's own storage and further calls skip the copy.
    shared.reset();
  }
  *surface = Layout(storage.get(), width, height, bottomUp);
  return true;
}

// Reads in place and never triggers the copy. The result is a bare pointer and layout, so it is
// good only while the bitmap lives and its pixels are not switched by GetSurface().
SourceSurface BitmapObject::GetPixels() const {
  const BYTE* pixels = shared != nullptr ? shared.get() : storage.get();
  return Layout(pixels, width, height, bottomUp);
}

// The lock has to be recursive because locked functions call each other: GetStockObject() holds it
// while MakeStock() calls InsertObject(), which takes it again.
std::recursive_mutex& TableLock() {
  static std::recursive_mutex lock;
  return lock;
}

void* InsertObject(std::unique_ptr<GdiObject> object) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Table& t = Objects();
  const std::uintptr_t handle = t.next;
  // The counter only moves forward, so a removed handle is not given to a later object.
  t.next += 4;
  t.objects.emplace(handle, std::move(object));
  return reinterpret_cast<void*>(handle);
}

// The pointer stays owned by the table and dies with RemoveObject(). The lock taken here ends on
// return, so a caller that uses the pointer should hold TableLock() around both steps.
GdiObject* LookupObject(const void* handle) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  auto it = Objects().objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == Objects().objects.end() ? nullptr : it->second.get();
}

// Destroys the object without looking at `stock` or `uses`; DeleteObject() makes those checks
// first. An unknown handle is ignored.
void RemoveObject(const void* handle) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  Objects().objects.erase(reinterpret_cast<std::uintptr_t>(handle));
}

// Null and unknown handles are ignored here and in DropUse(), so SelectObject() can pass on a
// previous handle without testing it.
void AddUse(const void* handle) {
  if (GdiObject* o = LookupObject(handle)) o->uses++;
}

void DropUse(const void* handle) {
  // Clamped at zero, so an unmatched drop cannot make the count negative and offset a later
  // AddUse().
  if (GdiObject* o = LookupObject(handle)) o->uses = std::max(0, o->uses - 1);
}

HBRUSH DefaultBrush() {
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}
HFONT DefaultFont() {
  return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// One bitmap serves every caller. The stock flag makes this work: DeleteObject() leaves it alone,
// and SelectObject() lets it sit in several DCs at once. Its storage is still four bytes per
// pixel; only the reported depth is 1.
HBITMAP DefaultBitmap() {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  static HBITMAP bitmap = [] {
    std::unique_ptr<BitmapObject> b = MakeBitmap(1, 1);
    b->reportedBitsPixel = 1;  // a fresh memory DC holds a monochrome 1 x 1 bitmap
    b->stock = true;
    Objects().stockCount++;
    return static_cast<HBITMAP>(InsertObject(std::move(b)));
  }();
  return bitmap;
}

std::unique_ptr<BitmapObject> MakeBitmap(int width, int height) {
  std::unique_ptr<BitmapObject> b = SizedBitmap(width, height);
  if (b == nullptr) return nullptr;
  b->storage.reset(
      static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(width) * height * 4, 1)));
  if (b->storage == nullptr) return nullptr;
  return b;
}

// Copies the description out under the lock, so the caller's copy does not depend on the font's
// lifetime. On failure the output is untouched.
bool GetFontDescription(HFONT font, LOGFONTW* description) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  const FontObject* f = LookupAs<FontObject>(font, ObjectKind::kFont);
  if (f == nullptr || description == nullptr) return false;
  *description = f->description;
  return true;
}

// False covers a hollow brush as well as a bad handle, so the caller cannot tell them apart from
// the result.
bool GetBrushColor(HBRUSH brush, COLORREF* color) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  const BrushObject* b = LookupAs<BrushObject>(brush, ObjectKind::kBrush);
  if (b == nullptr || b->hollow || color == nullptr) return false;
  *color = b->color;
  return true;
}

// `pixels` must hold at least width * height * 4 bytes in top-down rows; the size is not checked
// here, and GetSurface() later copies that many. The bitmap keeps a reference to the block and has
// no storage until its first write.
HBITMAP CreateSharedBitmap(int width, int height, std::shared_ptr<const BYTE> pixels) {
  std::unique_ptr<BitmapObject> b = SizedBitmap(width, height);
  if (b == nullptr || pixels == nullptr) return nullptr;
  b->shared = std::move(pixels);
  return static_cast<HBITMAP>(InsertObject(std::move(b)));
}

bool GetBitmapSurface(HBITMAP bitmap, SourceSurface* surface) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  const BitmapObject* b = LookupAs<BitmapObject>(bitmap, ObjectKind::kBitmap);
  if (b == nullptr || surface == nullptr) return false;
  *surface = b->GetPixels();
  return true;
}

// Stock objects are created on first request and then stay, so counting them would make a first
// GetStockObject() look like a leaked object. DCs in the table are counted.
std::size_t LiveObjectCount() {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  return Objects().objects.size() - Objects().stockCount;
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ GetStockObject(int index) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  static std::unordered_map<int, HGDIOBJ> stock;
  auto it = stock.find(index);
  if (it != stock.end()) return it->second;
  HGDIOBJ made = platform::gdi::MakeStock(index);
  // A failed index is not remembered, so each request for it runs MakeStock() again.
  if (made != nullptr) stock.emplace(index, made);
  return made;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  // Keeps the three colour bytes and clears the top one: 0x02FF8040 is stored as 0x00FF8040.
  b->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(InsertObject(std::move(b)));
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<FontObject>();
  f->description = *font;
  // The face name is kept terminated whatever the caller passed.
  f->description.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(InsertObject(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
  // Zeroed first, so a null face name leaves lfFaceName empty and terminated.
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  f.lfItalic = static_cast<BYTE>(italic);
  f.lfUnderline = static_cast<BYTE>(underline);
  f.lfStrikeOut = static_cast<BYTE>(strikeOut);
  f.lfCharSet = static_cast<BYTE>(charSet);
  f.lfOutPrecision = static_cast<BYTE>(outPrecision);
  f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  f.lfQuality = static_cast<BYTE>(quality);
  f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) platform::gdi::CopyFace(&f, faceName);
  return CreateFontIndirectW(&f);
}

// A null buffer asks for the size needed, whatever `size` says. A bitmap is written whole or not
// at all, while a font may be written in part.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  GdiObject* o = LookupObject(object);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (o->kind == ObjectKind::kBitmap) {
    auto* b = static_cast<BitmapObject*>(o);
    if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->reportedBitsPixel);
    // One-bit rows are rounded up to 16-bit words: width 1 gives 2 bytes and width 17 gives 4.
    // This follows the reported depth, not the real storage.
    bm.bmWidthBytes = b->reportedBitsPixel == 1 ? ((b->width + 15) / 16) * 2 : b->width * 4;
    bm.bmBits = b->dibSection ? b->storage.get() : nullptr;
    std::memcpy(buffer, &bm, sizeof(bm));
    return static_cast<int>(sizeof(BITMAP));
  }
  if (o->kind == ObjectKind::kFont) {
    auto* f = static_cast<FontObject*>(o);
    if (buffer == nullptr) return static_cast<int>(sizeof(LOGFONTW));
    if (size <= 0) return 0;
    // A short buffer receives the leading part of the description.
    const int n = std::min(size, static_cast<int>(sizeof(LOGFONTW)));
    std::memcpy(buffer, &f->description, static_cast<std::size_t>(n));
    return n;
  }
  // Brushes and DCs have no description the system reads.
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

DWORD GetObjectType(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  GdiObject* o = LookupObject(object);
  if (o == nullptr) return 0;
  switch (o->kind) {
    case ObjectKind::kBitmap:
      return OBJ_BITMAP;
    case ObjectKind::kBrush:
      return OBJ_BRUSH;
    case ObjectKind::kFont:
      return OBJ_FONT;
    case ObjectKind::kDc:
      // Window and display DCs both report OBJ_DC.
      return static_cast<DcObject*>(o)->dcKind == DcKind::kMemory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

// The stock test comes before the use count, so deleting a stock object succeeds even while it is
// selected.
BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  GdiObject* o = LookupObject(object);
  if (o == nullptr || o->kind == ObjectKind::kDc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Deleting a stock object is allowed and does nothing.
  if (o->stock) return TRUE;
  // An object still selected into a DC (or held by a saved DC state) stays; deleting it would
  // leave the DC drawing with a dead object.
  if (o->uses > 0) return FALSE;
  RemoveObject(object);
  return TRUE;
}

// Every refusal returns before the DC or a use count has changed. The caller can undo a selection
// by selecting the returned handle again.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = LookupAs<DcObject>(dc, ObjectKind::kDc);
  GdiObject* o = LookupObject(object);
  if (d == nullptr || o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case ObjectKind::kBitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      // Bitmaps go only into memory DCs, and into one DC at a time.
      if (d->dcKind != DcKind::kMemory) return nullptr;
      // The stock bitmap is exempt because all fresh memory DCs may share it; its selectedInto
      // names only the latest DC.
      if (b->selectedInto != nullptr && b->selectedInto != dc && !b->stock) return nullptr;
      previous = d->current.bitmap;
      // The old bitmap is released before the new one is marked. When the same bitmap is selected
      // again, the reverse order would clear the mark just set.
      if (auto* old = LookupAs<BitmapObject>(previous, ObjectKind::kBitmap)) {
        old->selectedInto = nullptr;
      }
      b->selectedInto = dc;
      d->current.bitmap = static_cast<HBITMAP>(object);
      break;
    }
    case ObjectKind::kBrush:
      previous = d->current.state.brush;
      d->current.state.brush = static_cast<HBRUSH>(object);
      break;
    case ObjectKind::kFont:
      previous = d->current.state.font;
      d->current.state.font = static_cast<HFONT>(object);
      break;
    case ObjectKind::kDc:
      return nullptr;
  }
  // Replacing brush A with B takes B from 0 to 1 and A from 1 to 0, after which DeleteObject()
  // accepts A.
  AddUse(object);
  DropUse(previous);
  return previous;
}
