// Window surfaces and presenting: every top-level window draws into a 32-bit surface of its own
// size (children into their top-level window's, clipped to their place); what was drawn is
// collected as damage and handed to the host's display in one go when the message loop is about
// to wait (or a test captures the screen), together with the windows shown, moved, restacked or
// hidden since, so a burst of repaints costs one present. The see-through test of layered
// windows reads the same surfaces: the window's own pixels decide, never the display.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "gdi/dc.h"
#include "gdi/icon_image.h"
#include "kernel/pixel_memory.h"
#include "platform/host.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct Told {
  TopLevelInfo info;
  PresentMode mode;
};

// What the display was last told: the windows it shows and their stacking.
struct DisplayRecord {
  std::map<HWND, Told> shown;
  std::vector<HWND> stacking;
};

DisplayRecord& Record() {
  static DisplayRecord record;
  return record;
}

RECT WholeOf(const WindowSurface& s) {
  return RECT{0, 0, s.width, s.height};
}

gdi::Surface GdiSurfaceOf(const WindowSurface& s) {
  gdi::Surface out;
  out.row0 = s.pixels.get();
  out.stride = static_cast<std::ptrdiff_t>(s.width) * 4;
  out.width = s.width;
  out.height = s.height;
  return out;
}

// Whether the window is presented at all: shown, and when layered, given its attributes or
// its image.
bool Presentable(const Window& w) {
  if ((w.style & WS_VISIBLE) == 0) return false;
  return (w.exStyle & WS_EX_LAYERED) == 0 || w.layered.presentable;
}

PresentMode ModeOf(const Window& w) {
  return (w.exStyle & WS_EX_LAYERED) != 0 ? w.layered.mode : PresentMode{};
}

TopLevelInfo InfoOf(const Window& w) {
  TopLevelInfo info;
  info.window = w.handle;
  info.rect = w.rect;
  info.owner = w.owner;
  info.title = w.text;
  info.style = w.style;
  info.exStyle = w.exStyle;
  info.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  info.active = GetActiveWindow() == w.handle;
  const HWND capture = GetCapture();
  info.captured = capture != nullptr && GetAncestor(capture, GA_ROOT) == w.handle;
  return info;
}

bool Same(const TopLevelInfo& a, const TopLevelInfo& b) {
  return EqualRect(&a.rect, &b.rect) && a.owner == b.owner && a.title == b.title &&
         a.style == b.style && a.exStyle == b.exStyle && a.topmost == b.topmost &&
         a.active == b.active && a.captured == b.captured && a.icon == b.icon;
}

// The program's icon (icon group 128 of its module) for the display to show with its windows;
// null when it has none. LoadIconW gives one handle a module and name, so the pixels are copied
// once a handle and every window shares them. The lookup is the window system's own, not the
// program's: the last error stays as the program left it.
std::shared_ptr<const IconImage> ProgramIcon() {
  static HICON copied = nullptr;
  static std::shared_ptr<const IconImage> image;
  const DWORD error = GetLastError();
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
  SetLastError(error);
  if (icon != copied) {
    IconPixels pixels;
    image = icon != nullptr && GetIconPixels(icon, &pixels)
                ? std::make_shared<const IconImage>(
                      IconImage{pixels.width, pixels.height, std::move(pixels.bgra)})
                : nullptr;
    copied = icon;
  }
  return image;
}

Window* TopOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && !IsTopLevel(*w)) w = Find(w->parent);
  return w;
}

// Marks part of a top-level window's surface (window coordinates) as drawn.
void Damage(Window& top, const RECT& area) {
  WindowSurface& s = top.surface;
  RECT part;
  const RECT whole = WholeOf(s);
  if (!IntersectRect(&part, &area, &whole)) return;
  if (IsRectEmpty(&s.damage)) {
    s.damage = part;
  } else {
    UnionRect(&s.damage, &s.damage, &part);
  }
}

}  // namespace

WindowSurface* SurfaceOf(Window& top, bool overwritten) {
  WindowSurface& s = top.surface;
  const int width = std::max<int>(0, top.rect.right - top.rect.left);
  const int height = std::max<int>(0, top.rect.bottom - top.rect.top);
  if (width == 0 || height == 0) return nullptr;
  if (s.pixels != nullptr && s.width == width && s.height == height) return &s;
  // A new size: keep what fits of the old pixels, the rest transparent black (unless the caller
  // writes all of it next), and present it all again. Fresh zeroed memory from calloc costs
  // nothing until it is drawn on.
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  std::shared_ptr<BYTE[]> pixels(
      static_cast<BYTE*>(overwritten ? std::malloc(bytes) : std::calloc(bytes, 1)), std::free);
  if (pixels == nullptr) return nullptr;
  CommitPages(pixels.get(), bytes);
  const int keepWidth = s.pixels != nullptr && !overwritten ? std::min(width, s.width) : 0;
  const int keepHeight = s.pixels != nullptr && !overwritten ? std::min(height, s.height) : 0;
  for (int y = 0; y < keepHeight; ++y) {
    std::memcpy(pixels.get() + static_cast<std::size_t>(y) * width * 4,
                s.pixels.get() + static_cast<std::size_t>(y) * s.width * 4,
                static_cast<std::size_t>(keepWidth) * 4);
  }
  s.pixels = std::move(pixels);
  s.width = width;
  s.height = height;
  s.damage = WholeOf(s);
  return &s;
}

HDC MakeWindowDC(HWND hwnd, bool whole, const RECT* area) {
  Window* w = Find(hwnd);
  Window* top = TopOf(hwnd);
  WindowSurface* surface = top != nullptr ? SurfaceOf(*top) : nullptr;
  const POINT topLeft{top != nullptr ? top->rect.left : 0, top != nullptr ? top->rect.top : 0};
  // Everything in the top-level window's coordinates, which are the surface's.
  const RECT screen = ScreenRect(*w);
  const POINT client = ClientOrigin(*w);
  RECT own = whole ? screen
                   : RECT{client.x, client.y, client.x + (w->client.right - w->client.left),
                          client.y + (w->client.bottom - w->client.top)};
  OffsetRect(&own, -topLeft.x, -topLeft.y);
  const POINT origin =
      whole ? POINT{own.left, own.top} : POINT{client.x - topLeft.x, client.y - topLeft.y};
  RECT clip = own;
  if (area != nullptr) {
    RECT painted = *area;
    OffsetRect(&painted, origin.x, origin.y);
    IntersectRect(&clip, &clip, &painted);
  }
  // A child draws only inside the client areas of all its ancestors.
  for (Window* p = IsTopLevel(*w) ? nullptr : Find(w->parent); p != nullptr;
       p = IsTopLevel(*p) ? nullptr : Find(p->parent)) {
    const POINT o = ClientOrigin(*p);
    RECT inside{o.x - topLeft.x, o.y - topLeft.y,
                o.x - topLeft.x + (p->client.right - p->client.left),
                o.y - topLeft.y + (p->client.bottom - p->client.top)};
    IntersectRect(&clip, &clip, &inside);
  }
  // The image UpdateLayeredWindow handed over is the window's whole appearance, which its
  // painting does not change.
  const bool imageKept = top != nullptr && (top->exStyle & WS_EX_LAYERED) && top->layered.imageKept;
  if (surface == nullptr || IsRectEmpty(&clip) || imageKept) {
    // Nothing of it can be drawn: a DC that swallows everything.
    return gdi::CreateWindowDC(hwnd, gdi::Surface{}, origin, RECT{0, 0, 0, 0}, nullptr);
  }
  return gdi::CreateWindowDC(hwnd, GdiSurfaceOf(*surface), origin, clip, surface->pixels);
}

bool EndWindowDC(HDC dc) {
  gdi::DrawTarget target;
  const HWND hwnd = gdi::WindowOfDC(dc);
  if (hwnd != nullptr && gdi::GetDrawTarget(dc, &target) && !target.surface.Empty()) {
    Window* top = TopOf(hwnd);
    // A DC over a buffer the window has since replaced drew nothing that is shown.
    if (top != nullptr && top->surface.pixels.get() == target.surface.row0) {
      Damage(*top, target.clip);
    }
  }
  return gdi::ReleaseWindowDC(dc);
}

void PresentPending() {
  Display& display = CurrentHost().Screen();
  DisplayRecord& record = Record();
  std::vector<HWND> stacking;
  for (HWND h : TopLevelWindows()) {
    Window* w = Find(h);
    if (w == nullptr || !Presentable(*w)) continue;
    stacking.push_back(h);
    auto told = record.shown.find(h);
    const bool fresh = told == record.shown.end();
    TopLevelInfo info = InfoOf(*w);
    // The icon is looked up when the window is shown and kept while it stays shown.
    if (display.ShowsIcons()) info.icon = fresh ? ProgramIcon() : told->second.info.icon;
    const PresentMode mode = ModeOf(*w);
    if (fresh || !Same(told->second.info, info)) display.TopLevelChanged(info);
    WindowSurface* surface = SurfaceOf(*w);
    if (surface != nullptr && (fresh || !(told->second.mode == mode))) {
      surface->damage = WholeOf(*surface);
    }
    if (surface != nullptr && !IsRectEmpty(&surface->damage)) {
      const SurfaceView view{surface->pixels.get(), static_cast<std::ptrdiff_t>(surface->width) * 4,
                             surface->width, surface->height};
      display.Present(h, view, mode, surface->damage);
      surface->damage = RECT{0, 0, 0, 0};
    }
    record.shown[h] = Told{info, mode};
  }
  for (auto it = record.shown.begin(); it != record.shown.end();) {
    if (std::find(stacking.begin(), stacking.end(), it->first) == stacking.end()) {
      display.Withdraw(it->first);
      it = record.shown.erase(it);
    } else {
      ++it;
    }
  }
  if (stacking != record.stacking) {
    display.Restack(stacking);
    record.stacking = std::move(stacking);
  }
}

bool IsSeeThrough(const Window& top, POINT screen) {
  if ((top.exStyle & WS_EX_LAYERED) == 0) return false;
  if (!top.layered.presentable) return true;
  const PresentMode& mode = top.layered.mode;
  if (!mode.perPixelAlpha && !mode.colorKey) return false;
  const WindowSurface& s = top.surface;
  const int x = screen.x - top.rect.left;
  const int y = screen.y - top.rect.top;
  // Pixels not drawn yet are transparent black.
  static const BYTE kUndrawn[4] = {0, 0, 0, 0};
  const bool drawn = s.pixels != nullptr && s.width == top.rect.right - top.rect.left &&
                     s.height == top.rect.bottom - top.rect.top && x >= 0 && y >= 0 &&
                     x < s.width && y < s.height;
  const BYTE* p =
      drawn ? s.pixels.get() + (static_cast<std::size_t>(y) * s.width + x) * 4 : kUndrawn;
  if (mode.perPixelAlpha && p[3] == 0) return true;
  return mode.colorKey && p[0] == GetBValue(mode.key) && p[1] == GetGValue(mode.key) &&
         p[2] == GetRValue(mode.key);
}

}  // namespace platform::user

namespace platform {

bool CaptureScreen(Frame* frame) {
  user::PresentPending();
  return CurrentHost().Screen().Capture(frame);
}

}  // namespace platform
