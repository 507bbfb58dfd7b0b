// The headless display: a screen in memory. It keeps the last pixels presented for each shown
// top-level window with its mode, rectangle and place in the stacking order, and composes the
// screen on demand (Capture): the desktop (a colour, or an image over that colour), then every
// shown window from back to front by its mode. Its input comes from an event source: the
// scripted host's script, or none, in which case the wait passes in real time until the next
// timer (and for good when none is set), as a thread with nothing to wake it does.
//
// Tests and the demo set its size, work area and dpi through `info` and its desktop with
// SetDesktop, and read the composed screen with CaptureScreen (platform/display.h).
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/display.h"

namespace platform {

class HeadlessDisplay : public Display {
 public:
  using EventSource = std::function<std::vector<InputEvent>(std::optional<std::uint64_t>)>;

  // Without an event source: no input, real-time waits that the wake descriptor ends early.
  HeadlessDisplay();
  explicit HeadlessDisplay(EventSource source);
  ~HeadlessDisplay() override;
  HeadlessDisplay(const HeadlessDisplay&) = delete;
  HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

  // Settings, read at each use: a 1920 x 1080 screen at 96 dpi with a 40-pixel taskbar at the
  // bottom, and the pointer starting at the top-left corner.
  DisplayInfo info;
  POINT pointerStart{0, 0};
  // The desktop under all windows: a plain colour (mid blue by default), or an image placed at
  // the top-left corner over that colour (its alpha is ignored).
  void SetDesktop(COLORREF color);
  void SetDesktop(COLORREF color, Frame image);

  // The shown windows, front first (what the window system last told).
  const std::vector<HWND>& Stacking() const { return m_stacking; }

  // Display.
  DisplayInfo Info() const override { return info; }
  POINT PointerStart() override { return pointerStart; }
  void TopLevelChanged(const TopLevelInfo& topLevel) override;
  void Restack(const std::vector<HWND>& frontToBack) override;
  void Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
               const RECT& dirty) override;
  void Withdraw(HWND window) override;
  std::vector<InputEvent> WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;
  bool Capture(Frame* frame) override;

 private:
  struct Shown;

  EventSource m_source;  // empty: real-time waits
  COLORREF m_desktopColor;
  Frame m_desktopImage;
  std::map<HWND, std::unique_ptr<Shown>> m_windows;
  std::vector<HWND> m_stacking;
};

// Composes one window's pixels onto a frame at `at` (screen coordinates) by the mode's rule:
// opaque copy; colour key (exact-match pixels left out); constant alpha
// dst = (src * ca + dst * (255 - ca)) / 255; per-pixel premultiplied source-over
// dst = src' + dst * (255 - a') / 255 with src' and a' the pixel scaled by the constant alpha
// first. Every division by 255 rounds to nearest. Parts outside the frame are cut off.
void ComposeWindow(Frame* frame, POINT at, const SurfaceView& pixels, const PresentMode& mode);

}  // namespace platform
