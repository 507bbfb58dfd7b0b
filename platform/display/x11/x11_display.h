// The X11 display's private header: the X11Display class, which the folder's files define by
// concern (display.cpp the connection, windows.cpp the X windows and their pixels, events.cpp
// the server's events as input, screen.cpp what the screen is and shows, grabs.cpp the pointer
// and keyboard grabs and the screen saver, beneath.cpp translucent pixels blended over the
// desktop where no compositor blends them), and the Xlib headers they all need.
//
// Include it last: Xlib's macros (None, Bool, Status, True, False) would otherwise reach the
// platform's headers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/x11/shape.h"
#include "platform/display.h"

// Xlib after the platform's headers, for the same reason, with the X functions through the
// libraries loaded at the connection.
#include <X11/Xatom.h>

#include "display/x11/x11_calls.h"

namespace platform::x11 {

using XDisplay = ::Display;
using XWindow = ::Window;

// How long a window manager has to carry out a place the program asked for a managed window
// before the window's place as the server has it counts as the window manager's answer.
constexpr std::chrono::milliseconds kManagersAnswer{250};

enum AtomIndex {
  kWmProtocols,
  kWmDeleteWindow,
  kNetWmName,
  kUtf8String,
  kNetWmPid,
  kNetWmIcon,
  kNetWmState,
  kNetWmStateAbove,
  kNetWmStateSkipTaskbar,
  kNetWmWindowOpacity,
  kNetWorkarea,
  kNetCurrentDesktop,
  kMotifWmHints,
  kResourceManager,
  kCompositorSelection,
  kRootPicture,
  kGtkWorkAreasD0,  // the first desktop's, asked with the others as most desktops are the first
  kAtomCount
};

class X11Display : public Display {
 public:
  explicit X11Display(XDisplay* display);
  ~X11Display() override;
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  DisplayInfo Info() const override { return m_info; }
  POINT PointerStart() override;
  void TopLevelChanged(const TopLevelInfo& info) override;
  void Restack(const std::vector<HWND>& frontToBack) override;
  void Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
               const RECT& dirty) override;
  void Withdraw(HWND window) override;
  std::vector<InputEvent> WaitForEvents(std::optional<std::uint64_t> timeoutMs) override;
  bool Capture(Frame* frame) override;
  bool KeyboardHeldElsewhere() override;
  bool ShowsIcons() const override { return true; }
  void WakeScreen() override;

 private:
  struct Shown {
    TopLevelInfo info;
    PresentMode mode;
    XWindow window = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    bool argb = false;
    int width = 0;
    int height = 0;
    bool mapped = false;  // asked to be shown
    bool viewable = false;
    bool grabbing = false;
    // Override-redirect: an owned popup the program places itself (see IsUnmanaged).
    bool unmanaged = false;
    // A managed window's places the program asked for that the window manager has not yet
    // been seen to carry out, whether the place asked at mapping was asked for again, and
    // where the window manager was last seen to put the window on its own.
    std::vector<POINT> asked;
    std::chrono::steady_clock::time_point askedAt;  // when the latest was asked
    bool askedAgain = false;
    std::optional<POINT> placedAt;
    SolidShape solid;  // the solid pixels, when the mode has see-through ones
    // Per-pixel alpha: the window's own premultiplied pixels (width * 4 bytes a row), kept so
    // that they can be shown again, blended or not, when a compositor comes or goes.
    std::vector<BYTE> own;
    // While the display blends: what lies beneath the window (opaque, the window's size), and
    // where on the screen it was read; empty when not read yet.
    Frame beneath;
    POINT beneathAt{0, 0};
  };

  // screen.cpp: the monitors (RandR, Xinerama), the work area and the dpi, read again when the
  // root's properties or RandR tell of a change.
  void WatchScreen();
  void ReadInfo();
  bool AffectsInfo(Atom property) const;
  bool ScreenChanged(const XEvent& e);
  bool ReadComposited();
  Visual* VisualOf(bool argb) const;
  int DepthOf(bool argb) const;
  void MakePixmap(Shown& s, int width, int height);
  void PutPixels(Shown& s, const BYTE* first, std::ptrdiff_t stride, const RECT& area);
  void WritePixmap(Shown& s, const BYTE* first, std::ptrdiff_t stride, const RECT& area);
  void ShowArea(Shown& s, const RECT& area);
  bool Blends(const Shown& s) const;
  void ReadBeneath(Shown& s, POINT at);
  bool ReadRootPicture(POINT at, Frame* beneath);
  void ReadScreenUnder(const Shown& s, POINT at, Frame* beneath);
  void PutBlend(Shown& s, const RECT& area);
  void ShowOwnPixels(Shown& s);
  void Create(Shown& s, int width, int height, bool argb);
  void Destroy(Shown& s);
  const std::vector<long>& NetWmIcon(const std::shared_ptr<const IconImage>& icon);
  void ApplyInfo(Shown& s, const TopLevelInfo* before);
  void ApplyState(Shown& s);
  void ApplyGrab(Shown& s);
  void ApplyShapes(Shown& s);
  void ApplyOpacity(Shown& s);
  void Focus(Shown& s);
  void KeepAboveOwner(Shown& s);
  void KeepOwnedAbove();
  XWindow TopOfTree(XWindow window);
  void AskedFor(Shown& s, POINT at);
  std::optional<std::uint64_t> UntilManagersAnswer() const;
  void CheckUnanswered(std::vector<InputEvent>* out);
  void FollowManager(Shown& s, std::vector<InputEvent>* out);
  void MapPending();
  void Translate(const XEvent& e, std::vector<InputEvent>* out);
  Shown* ByWindow(XWindow window);

  XDisplay* m_x;
  int m_screen;
  XWindow m_root;
  Atom m_atoms[kAtomCount] = {};
  Visual* m_argbVisual = nullptr;
  Colormap m_argbColormap = 0;
  bool m_shape = false;
  std::optional<bool> m_dpmsCapable;  // asked at the first wake
  bool m_fixes = false;
  int m_fixesEventBase = 0;
  bool m_composited = false;
  bool m_randr = false;          // RandR's screen changes are reported
  bool m_randrMonitors = false;  // RandR 1.5 lists monitors
  int m_randrEventBase = 0;
  Atom m_monitorWorkAreas = 0;         // _GTK_WORKAREAS_D<current desktop>
  long m_monitorWorkAreasDesktop = 0;  // the desktop m_monitorWorkAreas names
  DisplayInfo m_info;
  std::shared_ptr<const IconImage> m_iconImage;  // the icon m_icon holds
  std::vector<long> m_icon;
  std::map<HWND, Shown> m_shown;
};

}  // namespace platform::x11
