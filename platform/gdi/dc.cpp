// Device contexts: memory DCs, the display DC, window DCs made for the window system, their
// drawing state (text colour, background mode and colour), SaveDC/RestoreDC, GetDeviceCaps (from
// the host's display).
#include <algorithm>
#include <string_view>
#include <utility>

#include "gdi/object_table.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"

namespace platform::gdi {
namespace {

// Makes a DC of any kind with the default brush and font selected; only a memory DC also starts
// with a bitmap. The callers hold TableLock, which keeps the steps from insertion to the last
// AddUse together.
HDC NewDc(DcKind kind) {
  auto d = std::make_unique<DcObject>();
  d->dcKind = kind;
  d->current.state.brush = DefaultBrush();
  d->current.state.font = DefaultFont();
  if (kind == DcKind::kMemory) d->current.bitmap = DefaultBitmap();
  HDC dc = static_cast<HDC>(InsertObject(std::move(d)));
  // The table owns the object after the move, so it is reached again through its handle. Each use
  // added here is paid back by the DropSelection calls in Destroy.
  DcObject* made = LookupAs<DcObject>(dc, ObjectKind::kDc);
  AddUse(made->current.state.brush);
  AddUse(made->current.state.font);
  if (made->current.bitmap != nullptr) AddUse(made->current.bitmap);
  return dc;
}

void DropSelection(const DcSelection& s) {
  DropUse(s.bitmap);
  DropUse(s.state.brush);
  DropUse(s.state.font);
}

// The counterpart of DropSelection: every copy of a selection, current or saved, holds its own
// uses, so the two must stay balanced whenever a copy is made or discarded.
void UseSelection(const DcSelection& s) {
  AddUse(s.bitmap);
  AddUse(s.state.brush);
  AddUse(s.state.font);
}

// Frees a DC and every reference it holds.
void Destroy(HDC dc, DcObject* d) {
  // Each saved level took its own uses in SaveDC, so a DC deleted without a matching RestoreDC
  // still has to give them back.
  for (const DcSelection& s : d->saved) DropSelection(s);
  DropSelection(d->current);
  if (auto* b = LookupAs<BitmapObject>(d->current.bitmap, ObjectKind::kBitmap)) {
    // The back link is cleared only if it names this DC; a bitmap recorded as selected elsewhere
    // keeps its link.
    if (b->selectedInto == dc) b->selectedInto = nullptr;
  }
  // Last, because the table owns `d` and the steps above still read it.
  RemoveObject(dc);
}

DcObject* Dc(HDC dc) {
  return LookupAs<DcObject>(dc, ObjectKind::kDc);
}

// A window DC's pixels as a target's surface, writable or read-only.
void SetWindowPixels(Surface* to, const Surface& from) {
  *to = from;
}
// The two surface types are separate template instances with no conversion between them, so the
// fields are copied one by one and the pixels become const.
void SetWindowPixels(SourceSurface* to, const Surface& from) {
  *to = SourceSurface{from.row0, from.stride, from.width, from.height};
}

// The target of a DC, where `bitmapPixels(bitmap, &surface)` gives a memory DC's selected bitmap
// as a surface, false when it cannot.
template <typename Byte, typename BitmapPixels>
bool TargetOf(HDC dc, BasicTarget<Byte>* target, BitmapPixels bitmapPixels) {
  // BitBlt already holds this lock when it gets here, so the mutex has to be recursive.
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  // A null `target` is reported as an invalid handle too.
  if (d == nullptr || target == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  *target = BasicTarget<Byte>{};
  switch (d->dcKind) {
    case DcKind::kMemory:
      if (auto* b = LookupAs<BitmapObject>(d->current.bitmap, ObjectKind::kBitmap)) {
        // Only the drawing variant can fail here, when the bitmap cannot get pixels of its own.
        if (!bitmapPixels(*b, &target->surface)) {
          SetLastError(ERROR_NOT_ENOUGH_MEMORY);
          return false;
        }
        target->clip = {0, 0, b->width, b->height};
      }
      break;
    case DcKind::kWindow: {
      SetWindowPixels(&target->surface, d->windowSurface);
      target->origin = d->origin;
      // The clip never reaches outside the surface.
      const RECT& c = d->clip;
      // Example: a clip of {-5, 10, 300, 200} on a 200 x 100 surface becomes {0, 10, 200, 100}. A
      // clip wholly outside comes out with right below left, which BitBlt's size check treats as
      // nothing to draw.
      target->clip = {std::max<LONG>(c.left, 0), std::max<LONG>(c.top, 0),
                      std::min<LONG>(c.right, d->windowSurface.width),
                      std::min<LONG>(c.bottom, d->windowSurface.height)};
      break;
    }
    // The target keeps its empty surface and the call still succeeds, so drawing on a display DC
    // is dropped without an error.
    case DcKind::kDisplay:
      break;
  }
  return true;
}

}  // namespace

HDC CreateWindowDC(HWND window, const Surface& surface, POINT origin, RECT clip,
                   std::shared_ptr<void> owner) {
  // Held from NewDc to the last field, so no other thread can look up the DC before its surface
  // and clip are set.
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  HDC dc = NewDc(DcKind::kWindow);
  DcObject* d = Dc(dc);
  d->window = window;
  d->windowSurface = surface;
  d->windowSurfaceOwner = std::move(owner);
  d->origin = origin;
  d->clip = clip;
  return dc;
}

bool ReleaseWindowDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr || d->dcKind != DcKind::kWindow) return false;
  Destroy(dc, d);
  return true;
}

HWND WindowOfDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  return d == nullptr ? nullptr : d->window;
}

bool GetDrawTarget(HDC dc, DrawTarget* target) {
  return TargetOf(dc, target, [](BitmapObject& b, Surface* s) { return b.GetSurface(s); });
}

bool GetSourceTarget(HDC dc, SourceTarget* target) {
  // Hands out the pixels as they are and cannot fail, so a source target is refused only for a bad
  // handle or a null `target`.
  return TargetOf(dc, target, [](const BitmapObject& b, SourceSurface* s) {
    *s = b.GetPixels();
    return true;
  });
}

// Gives a snapshot: later changes to the DC do not show in it, and its font and brush handles
// carry no use of their own.
bool GetDcState(HDC dc, DcState* state) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr || state == nullptr) return false;
  *state = d->current.state;
  return true;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// `dc` is only checked, never copied from: the new memory DC is the same whichever DC is given, or
// null.
HDC CreateCompatibleDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  if (dc != nullptr && Dc(dc) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return NewDc(DcKind::kMemory);
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*) {
  // The name must match exactly, case included; the other arguments are ignored.
  if (driver == nullptr || std::u16string_view(driver) != u"DISPLAY") {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  return NewDc(DcKind::kDisplay);
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  // A window DC goes back through ReleaseDC, never DeleteDC.
  if (d == nullptr || d->dcKind == DcKind::kWindow) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Destroy(dc, d);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  if (Dc(dc) == nullptr) return 0;
  // Every DC describes the host's display: window, memory and display DCs alike.
  const platform::DisplayInfo m = platform::CurrentHost().Screen().Info();
  switch (index) {
    case HORZRES:
      return m.width;
    case VERTRES:
      return m.height;
    case BITSPIXEL:
      return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return static_cast<int>(m.dpi);
    default:
      return 0;
  }
}

int SaveDC(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr) return 0;
  d->saved.push_back(d->current);
  // The saved copy needs uses of its own, since the current selection can change while the level
  // exists.
  UseSelection(d->current);
  // The new depth is the level RestoreDC accepts: the first save returns 1, leaving 0 free to mean
  // failure.
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int savedDc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr) return FALSE;
  const int depth = static_cast<int>(d->saved.size());
  // Negative: relative to the latest save; positive: an absolute level.
  const int level = savedDc < 0 ? depth + 1 + savedDc : savedDc;
  // With three saves, -1 gives level 3 and -3 gives level 1; 0 and -4 both end at level 0 and are
  // refused, with the DC unchanged.
  if (level < 1 || level > depth) return FALSE;
  // A copy, not a reference, because the resize below removes this entry.
  const DcSelection restored = d->saved[static_cast<std::size_t>(level - 1)];
  // The restored level goes along with all those above it: restoring level 2 of 3 drops entries 1
  // and 2 and leaves one save.
  for (int i = level - 1; i < depth; ++i) DropSelection(d->saved[static_cast<std::size_t>(i)]);
  d->saved.resize(static_cast<std::size_t>(level - 1));
  if (restored.bitmap != d->current.bitmap) {
    if (auto* old = LookupAs<BitmapObject>(d->current.bitmap, ObjectKind::kBitmap)) {
      old->selectedInto = nullptr;
    }
    if (auto* now = LookupAs<BitmapObject>(restored.bitmap, ObjectKind::kBitmap)) {
      now->selectedInto = dc;
    }
  }
  // Uses are added before the current ones are dropped, so an object in both selections never
  // falls to zero in between.
  UseSelection(restored);
  DropSelection(d->current);
  d->current = restored;
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr) return nullptr;
  switch (type) {
    // The handle is returned without adding a use. Window and display DCs are created with no
    // bitmap, unlike memory DCs.
    case OBJ_BITMAP:
      return d->current.bitmap;
    case OBJ_BRUSH:
      return d->current.state.brush;
    case OBJ_FONT:
      return d->current.state.font;
    default:
      return nullptr;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr) return CLR_INVALID;
  return std::exchange(d->current.state.textColor, color);
}

COLORREF GetTextColor(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  return d == nullptr ? CLR_INVALID : d->current.state.textColor;
}

int SetBkMode(HDC dc, int mode) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  // A refused mode leaves the old one in place; 0 is neither TRANSPARENT nor OPAQUE, so it cannot
  // be mistaken for a previous mode.
  if (d == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(d->current.state.bkMode, mode);
}

int GetBkMode(HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  return d == nullptr ? 0 : d->current.state.bkMode;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  std::lock_guard<std::recursive_mutex> guard(TableLock());
  DcObject* d = Dc(dc);
  if (d == nullptr) return CLR_INVALID;
  // Returns the colour being replaced, so a caller can put it back; RestoreDC also brings it back,
  // as part of the saved state.
  return std::exchange(d->current.state.bkColor, color);
}
