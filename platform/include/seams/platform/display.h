// The display: where the window system shows its top-level windows and where input comes from.
// The seam sits at the top-level window, not at a framebuffer, because a real window server
// (X) stacks and composes windows itself. The window system stays the only judge of z-order,
// activation, focus, capture and hit-testing; a display only shows what it is told and reports
// input. Implementations: the headless display (platform/display/headless/, header
// platform/headless_display.h), which composes the screen in memory, and the X11 display
// (platform/display/x11/), which shows each top-level window as a window on an X server.
//
// This header is the platform's own surface for hosts, tests and the demo; the system's code
// never includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// Screen size (the primary monitor's), work area (the primary monitor less the taskbar),
// resolution, and all monitors together (the virtual screen).
struct DisplayInfo {
  int width = 1920;
  int height = 1080;
  RECT workArea{0, 0, 1920, 1040};
  UINT dpi = 96;
  // The rectangle that holds every monitor; empty: the screen alone, at 0, 0.
  RECT virtualScreen{0, 0, 0, 0};
  int monitors = 1;
};

// One input event from a display, at a screen position.
struct InputEvent {
  enum class Kind {
    kKeyDown,
    kKeyUp,
    kPointerMove,
    kButtonDown,  // button 0 left, 1 right, 2 middle
    kButtonUp,
    kQuit,   // nothing more will ever come: the thread's queue receives WM_QUIT
    kClose,  // the person asked the window manager to close `window`: it receives WM_CLOSE
    // A window manager placed `window` elsewhere than the program put it, its top-left now at
    // `at`: the window moves there, as if the program had moved it, so that what the window
    // system holds stays what the screen shows.
    kPlaced,
  };
  Kind kind = Kind::kPointerMove;
  UINT key = 0;           // virtual key of kKeyDown and kKeyUp (platform/virtual_keys.h)
  int button = 0;         // of kButtonDown and kButtonUp
  POINT at{0, 0};         // screen position of pointer and button events, and of kPlaced
  HWND window = nullptr;  // of kClose and kPlaced
};

// Read-only 32-bit blue-green-red-alpha pixels; row y starts at pixels + y * stride.
struct SurfaceView {
  const BYTE* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  const BYTE* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// How a top-level window's pixels combine with what lies below it, as the platform's layered
// windows do. Opaque by default.
struct PresentMode {
  // The pixels carry premultiplied alpha and are composed source-over
  // (UpdateLayeredWindow with ULW_ALPHA and AC_SRC_ALPHA).
  bool perPixelAlpha = false;
  // Pixels whose colour is exactly `key` are transparent; all others are opaque
  // (LWA_COLORKEY, ULW_COLORKEY).
  bool colorKey = false;
  COLORREF key = 0;
  // Scales the whole window's contribution (LWA_ALPHA, the blend's SourceConstantAlpha).
  BYTE constantAlpha = 255;

  bool operator==(const PresentMode&) const = default;
};

// A window's icon, as a window manager shows it in its task bar and window switcher:
// blue-green-red-alpha with straight (not premultiplied) alpha, rows top-down, width * 4 bytes a
// row.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bgra;
};

// What a display may show of a top-level window besides its pixels.
struct TopLevelInfo {
  HWND window = nullptr;
  RECT rect{0, 0, 0, 0};  // screen coordinates
  HWND owner = nullptr;
  std::u16string title;
  // Styles as platform/window_styles.h names them.
  DWORD style = 0;    // WS_POPUP, WS_CAPTION, ...
  DWORD exStyle = 0;  // WS_EX_TOPMOST, WS_EX_APPWINDOW, WS_EX_LAYERED, ...
  bool topmost = false;
  bool active = false;    // the active window: keyboard input goes to it
  bool captured = false;  // it or one of its children holds the mouse capture
  // The program's icon, one image shared by all its windows (compare the pointers); null when
  // the program has none.
  std::shared_ptr<const IconImage> icon;
};

// A captured screen: opaque blue-green-red-alpha, rows top-down, width * 4 bytes a row.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bgra;

  const BYTE* PixelAt(int x, int y) const {
    return bgra.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4;
  }
  // The colour at (x, y) as RGB(r, g, b).
  COLORREF ColorAt(int x, int y) const {
    const BYTE* p = PixelAt(x, y);
    return static_cast<COLORREF>(p[2]) | (static_cast<COLORREF>(p[1]) << 8) |
           (static_cast<COLORREF>(p[0]) << 16);
  }
};

class Display {
 public:
  virtual ~Display() = default;

  // Screen size, work area and dpi. Cheap: GetSystemMetrics and GetDeviceCaps ask it each time.
  virtual DisplayInfo Info() const = 0;
  // Where the pointer starts, in screen coordinates.
  virtual POINT PointerStart() = 0;

  // A shown top-level window appeared or changed its rectangle, title, owner or styles.
  virtual void TopLevelChanged(const TopLevelInfo& info) = 0;
  // The stacking order of the shown top-level windows, front first.
  virtual void Restack(const std::vector<HWND>& frontToBack) = 0;
  // New pixels of a shown top-level window: `pixels` is the whole window (its rectangle's
  // size), valid during the call only; `dirty` (window coordinates) is the part that changed.
  virtual void Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
                       const RECT& dirty) = 0;
  // The window is hidden or gone: nothing of it is shown any more.
  virtual void Withdraw(HWND window) = 0;

  // Called by the message loop when the thread's queue has nothing to return; `timeoutMs` is
  // how long until the next window timer falls due (empty when none is set). Returns the input
  // that arrived; an empty list means only time passed (or the wake descriptor became
  // readable) and the loop looks again.
  virtual std::vector<InputEvent> WaitForEvents(std::optional<std::uint64_t> timeoutMs) = 0;

  // One more descriptor the wait watches besides the display's own input: the wait ends, with
  // no input, when it becomes readable. -1 for none. The message loop sets it before each wait
  // (the host's news of a change of power status).
  void SetWakeDescriptor(int fd) { m_wakeFd = fd; }

  // The composed screen, where the display can produce it; false otherwise.
  virtual bool Capture(Frame* frame);

  // Whether another program holds the keyboard (a screen locker does), so that nothing shown
  // here could be answered.
  virtual bool KeyboardHeldElsewhere() { return false; }
  // Whether the display shows the program's icon (TopLevelInfo::icon) with its windows; the
  // window system looks the icon up only for a display that does.
  virtual bool ShowsIcons() const { return false; }
  // Turns the screen on where it was blanked and restarts the wait before it blanks again
  // (SetThreadExecutionState with ES_DISPLAY_REQUIRED).
  virtual void WakeScreen() {}

 protected:
  int WakeDescriptor() const { return m_wakeFd; }

 private:
  int m_wakeFd = -1;
};

// Presents whatever the window system has not yet presented, then captures the current host's
// display. Tests and the demo call this rather than the display's own Capture, so that what
// was painted since the message loop last waited is on the screen.
bool CaptureScreen(Frame* frame);

}  // namespace platform
