// Painting: update rectangles, WM_PAINT (produced only when the queue has nothing else),
// BeginPaint with WM_ERASEBKGND, EndPaint, window DCs over the window surfaces
// (surfaces.cpp), FillRect and the system colour brushes.
//
// Rules kept here, as the platform has them:
// - Invalidating a window that lacks WS_CLIPCHILDREN invalidates the parts of its children that
//   the area covers as well (and theirs, down to a window with WS_CLIPCHILDREN), since the
//   parent's painting may cover them; the parent is painted before its children.
// - BeginPaint hands out a DC clipped to the update area, erases it first through
//   WM_ERASEBKGND when asked, and the window counts as validated from there.
#include <cstddef>
#include <cstring>
#include <map>

#include "gdi/dc.h"
#include "platform/gdi.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/queue.h"
#include "user/windows.h"

namespace platform::user {
namespace {

std::map<HWND, unsigned>& PaintCounts() {
  static std::map<HWND, unsigned> counts;
  return counts;
}

// Adds `part` (client coordinates) to the window's update area, and to its children's where
// it lacks WS_CLIPCHILDREN.
void InvalidateArea(Window& w, const RECT& part, bool erase) {
  if (w.needsPaint) {
    UnionRect(&w.updateRect, &w.updateRect, &part);
  } else {
    w.updateRect = part;
  }
  w.needsPaint = true;
  if (erase) w.needsErase = true;
  if (w.style & WS_CLIPCHILDREN) return;
  for (HWND h : w.children) {
    Window* c = Find(h);
    if (c == nullptr || (c->style & WS_VISIBLE) == 0) continue;
    RECT covered;
    if (!IntersectRect(&covered, &part, &c->rect)) continue;
    OffsetRect(&covered, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
    const RECT client{0, 0, c->client.right - c->client.left, c->client.bottom - c->client.top};
    if (IntersectRect(&covered, &covered, &client)) InvalidateArea(*c, covered, erase);
  }
}

}  // namespace

bool TakePaintMessage(HWND hwnd, UINT min, UINT max, MSG* out) {
  bool found = false;
  ForEachWindow([&](const Window& w) {
    if (found || !w.needsPaint || !IsShown(w)) return;
    MSG m{w.handle, WM_PAINT, 0, 0, 0, POINT{0, 0}};
    if (!PassesFilter(m, hwnd, min, max)) return;
    m.time = MessageTime();
    m.pt = PointerPosition();
    *out = m;
    found = true;
  });
  return found;
}

unsigned PaintCount(HWND hwnd) {
  auto it = PaintCounts().find(hwnd);
  return it == PaintCounts().end() ? 0 : it->second;
}

void AfterPaintDispatched(HWND hwnd, unsigned before) {
  Window* w = Find(hwnd);
  if (w != nullptr && PaintCount(hwnd) == before) {
    w->needsPaint = false;
    w->needsErase = false;
  }
}

HBRUSH SystemColorBrush(int index) {
  static std::map<int, HBRUSH> brushes;
  auto it = brushes.find(index);
  if (it != brushes.end()) return it->second;
  HBRUSH brush = CreateSolidBrush(GetSysColor(index));
  brushes[index] = brush;
  return brush;
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::Window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) {
    for (HWND top : platform::user::TopLevelWindows()) platform::user::InvalidateTree(top, erase);
    return TRUE;
  }
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT part = client;
  if (rect != nullptr && !IntersectRect(&part, rect, &client)) return TRUE;
  platform::user::InvalidateArea(*w, part, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  // The update area is kept as one rectangle, so validating a part of it validates all of it
  // only when the part covers it.
  if (rect == nullptr ||
      (rect->left <= w->updateRect.left && rect->top <= w->updateRect.top &&
       rect->right >= w->updateRect.right && rect->bottom >= w->updateRect.bottom)) {
    w->needsPaint = false;
    w->needsErase = false;
    w->updateRect = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->needsPaint ? w->updateRect : RECT{0, 0, 0, 0};
  if (erase && w->needsPaint && w->needsErase) {
    HDC dc = GetDC(hwnd);
    if (SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0) {
      if ((w = Find(hwnd)) != nullptr) w->needsErase = false;
    }
    ReleaseDC(hwnd, dc);
  }
  return (Find(hwnd) != nullptr && Find(hwnd)->needsPaint) ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->needsPaint && platform::user::IsShown(*w)) {
    unsigned before = platform::user::PaintCount(hwnd);
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    platform::user::AfterPaintDispatched(hwnd, before);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (hwnd != nullptr && Find(hwnd) == nullptr) return FALSE;
  std::vector<HWND> targets;
  if (hwnd == nullptr) {
    for (HWND top : platform::user::TopLevelWindows()) targets.push_back(top);
  } else if (flags & RDW_ALLCHILDREN) {
    platform::user::CollectTree(hwnd, &targets);
  } else {
    targets.push_back(hwnd);
  }
  for (HWND h : targets) {
    if (flags & RDW_INVALIDATE)
      InvalidateRect(h, h == hwnd ? rect : nullptr, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(h, nullptr);
  }
  if (flags & RDW_UPDATENOW) {
    for (HWND h : targets) UpdateWindow(h);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  Window* w = Find(hwnd);
  if (w == nullptr || paint == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  ++platform::user::PaintCounts()[hwnd];
  bool erase = w->needsErase;
  RECT area = w->needsPaint ? w->updateRect : RECT{0, 0, 0, 0};
  // The window counts as painted from here: what is invalidated during painting comes again.
  w->needsPaint = false;
  w->needsErase = false;
  w->updateRect = RECT{0, 0, 0, 0};
  HDC dc = platform::user::MakeWindowDC(hwnd, false, &area);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = area;
  paint->fErase = FALSE;
  if (erase) {
    // fErase tells the painter that the background is still to be erased.
    LRESULT erased = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    paint->fErase = erased != 0 ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  platform::user::EndWindowDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) {
    // The screen's own DC draws nothing: the desktop belongs to the display.
    return platform::gdi::CreateWindowDC(
        nullptr, platform::gdi::Surface{}, POINT{0, 0},
        RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, nullptr);
  }
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return platform::user::MakeWindowDC(hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return GetDC(nullptr);
  return platform::user::MakeWindowDC(hwnd, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
  return platform::user::EndWindowDC(dc) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
  return platform::gdi::WindowOfDC(dc);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (dc == nullptr || rect == nullptr || brush == nullptr) return 0;
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value <= 31) brush = platform::user::SystemColorBrush(static_cast<int>(value - 1));
  COLORREF color = 0;
  platform::gdi::DrawTarget target;
  if (!platform::gdi::GetBrushColor(brush, &color)) return 0;
  if (!platform::gdi::GetDrawTarget(dc, &target)) return 0;
  if (target.surface.Empty()) return 1;
  RECT r = *rect;
  OffsetRect(&r, target.origin.x, target.origin.y);
  RECT bounds{0, 0, target.surface.width, target.surface.height};
  IntersectRect(&r, &r, &bounds);
  IntersectRect(&r, &r, &target.clip);
  if (IsRectEmpty(&r)) return 1;
  // The first row pixel by pixel, every other row a copy of it.
  const BYTE pixel[4] = {GetBValue(color), GetGValue(color), GetRValue(color), 0xFF};
  BYTE* first = target.surface.Row(r.top) + static_cast<std::ptrdiff_t>(r.left) * 4;
  const std::size_t span = static_cast<std::size_t>(r.right - r.left) * 4;
  for (std::size_t x = 0; x < span; x += 4) std::memcpy(first + x, pixel, 4);
  for (int y = r.top + 1; y < r.bottom; ++y) {
    std::memcpy(target.surface.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4, first, span);
  }
  return 1;
}

HBRUSH GetSysColorBrush(int index) {
  return platform::user::SystemColorBrush(index);
}
