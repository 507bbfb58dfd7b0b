// Painting: update rectangles, WM_PAINT (produced only when the queue has nothing else),
// BeginPaint with WM_ERASEBKGND, EndPaint, window DCs from GDI, FillRect and the system colour
// brushes.
//
// Windows have no pixels of their own yet: a window DC is a GDI window DC over an empty
// surface, which accepts every drawing call and keeps nothing. Presenting windows is the
// display's work (layered windows through UpdateLayeredWindow).
#include <map>

#include "internal/gdi_dc.h"
#include "internal/user_queue.h"
#include "internal/user_windows.h"
#include "platform/gdi.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"

namespace platform::user {
namespace {

std::map<HWND, unsigned>& PaintCounts() {
  static std::map<HWND, unsigned> counts;
  return counts;
}

HDC MakeDC(HWND hwnd, const Window& w, bool whole) {
  RECT clip{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
  if (whole) clip = RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  return platform::gdi::CreateWindowDC(hwnd, platform::gdi::Surface{}, POINT{0, 0}, clip);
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
  if (w->needsPaint) {
    UnionRect(&w->updateRect, &w->updateRect, &part);
  } else {
    w->updateRect = part;
  }
  w->needsPaint = true;
  if (erase) w->needsErase = true;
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
  HDC dc = platform::user::MakeDC(hwnd, *w, false);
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
  platform::gdi::ReleaseWindowDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) {
    return platform::gdi::CreateWindowDC(
        nullptr, platform::gdi::Surface{}, POINT{0, 0},
        RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return platform::user::MakeDC(hwnd, *w, false);
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return GetDC(nullptr);
  return platform::user::MakeDC(hwnd, *w, true);
}

int ReleaseDC(HWND, HDC dc) {
  return platform::gdi::ReleaseWindowDC(dc) ? 1 : 0;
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
  if (!IsRectEmpty(&target.clip)) IntersectRect(&r, &r, &target.clip);
  for (int y = r.top; y < r.bottom; ++y) {
    BYTE* row = target.surface.Row(y);
    for (int x = r.left; x < r.right; ++x) {
      row[x * 4 + 0] = GetBValue(color);
      row[x * 4 + 1] = GetGValue(color);
      row[x * 4 + 2] = GetRValue(color);
      row[x * 4 + 3] = 0xFF;
    }
  }
  return 1;
}

HBRUSH GetSysColorBrush(int index) {
  return platform::user::SystemColorBrush(index);
}
