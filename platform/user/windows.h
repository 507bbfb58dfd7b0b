// The window system's private model: window classes, windows and their tree and z-order, and
// the hooks shared by the window-system files (creation, messages, input, dialogs, controls).
// One thread owns every window, as in the programs this stand-in serves; nothing is locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/user_dialog.h"
#include "platform/user_window.h"

namespace platform::user {

struct WindowClass {
  ATOM atom = 0;
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::vector<BYTE> extra;
};

// State that an area keeps per window (the dialog manager's, a control's); deleted with the
// window.
class WindowExtension {
 public:
  virtual ~WindowExtension() = default;
};

// The pixels of a top-level window: 32-bit blue-green-red-alpha, rows top-down, the size of the
// window rectangle; children draw into their top-level window's surface. Window DCs share the
// buffer, so one still open when the window changes size draws into the old buffer harmlessly.
struct WindowSurface {
  int width = 0;
  int height = 0;
  std::shared_ptr<BYTE[]> pixels;
  // What was drawn since the display last saw it, in window coordinates.
  RECT damage{0, 0, 0, 0};
};

// What SetLayeredWindowAttributes and UpdateLayeredWindow gave a layered window.
struct LayeredAttributes {
  // SetLayeredWindowAttributes, for GetLayeredWindowAttributes.
  bool attributesSet = false;
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  // How the window is presented, from the latest of the two calls; a layered window that had
  // neither call is not shown.
  bool presentable = false;
  PresentMode mode;
  // The appearance is the image UpdateLayeredWindow handed over: the window's own painting
  // draws nothing over it.
  bool imageKept = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows only
  // Children, front (top of the z-order) first.
  std::vector<HWND> children;
  // The window rectangle: in the parent's client coordinates for a child, in screen
  // coordinates for a top-level window.
  RECT rect{0, 0, 0, 0};
  // The client rectangle relative to the window rectangle's top-left corner.
  RECT client{0, 0, 0, 0};
  std::u16string text;
  LONG_PTR id = 0;  // GWLP_ID: a child's control id
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<BYTE> extra;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  // Painting: the part of the client area to paint (client coordinates), and whether the
  // background must be erased first.
  bool needsPaint = false;
  bool needsErase = false;
  RECT updateRect{0, 0, 0, 0};
  bool inCreation = true;
  bool destroying = false;
  bool destroyed = false;
  std::unique_ptr<WindowExtension> extension;
  // Top-level windows only.
  WindowSurface surface;
  LayeredAttributes layered;
};

// Looking windows up. Find returns null for a handle that names no live window; Keep holds a
// window alive (its memory) while a message to it runs, even if it is destroyed meanwhile.
Window* Find(HWND hwnd);
std::shared_ptr<Window> Keep(HWND hwnd);
bool IsTopLevel(const Window& w);
// Top-level windows, front first.
const std::vector<HWND>& TopLevelWindows();
// The siblings list a window sits in (its parent's children or the top-level list).
std::vector<HWND>& SiblingsOf(const Window& w);
// Calls `visit` for every live window (top-levels front first, each followed by its tree).
template <typename F>
void ForEachWindow(F&& visit);
void CollectTree(HWND root, std::vector<HWND>* out);

// Window rectangle and client origin in screen coordinates.
RECT ScreenRect(const Window& w);
POINT ClientOrigin(const Window& w);
// Whether the window and all its ancestors are visible.
bool IsShown(const Window& w);

// Frame sizes around the client area for the given styles, at the host display's dpi.
RECT FrameInsets(DWORD style, DWORD exStyle);

// Class lookup by name or atom; registers the system classes (dialog, Button, Static) first.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);
void RegisterSystemClasses();

// The CBT hook chain: calls the installed WH_CBT hooks for `code`; nonzero vetoes.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);

// Notifications from window management to the other areas.
void OnWindowDestroyed(HWND hwnd);   // queue, timers, focus, capture, tracking
void OnWindowHidden(HWND hwnd);      // activation and focus move away
void DropQueuedMessages(HWND hwnd);  // message_queue.cpp
void KillWindowTimers(HWND hwnd);    // timers.cpp
void ForgetInputState(HWND hwnd);    // focus.cpp / input.cpp
void ForgetPointerState(HWND hwnd);  // input.cpp
void InvalidateTree(HWND hwnd, bool erase);

// Window surfaces (surfaces.cpp). The surface of a top-level window, allocated or resized to
// its window rectangle (keeping what fits, the rest cleared; left unset when the caller is about
// to write every pixel); null for a window of no size.
WindowSurface* SurfaceOf(Window& top, bool overwritten = false);
// A GDI window DC over `hwnd`'s part of its top-level surface: the client area, or the whole
// window when `whole`, clipped to the client areas of its ancestors and, when given, to `area`
// (client coordinates).
HDC MakeWindowDC(HWND hwnd, bool whole, const RECT* area);
// Ends a DC made by MakeWindowDC, marking what it could draw on as damaged.
bool EndWindowDC(HDC dc);
// Tells the display what changed since the last call: windows shown, moved, restacked or
// hidden, and the pixels drawn. The message loop calls it before it waits.
void PresentPending();
// Whether the pixel of a layered top-level window under a screen point lets the pointer
// through: alpha 0 of a per-pixel layered window, or exactly the key colour of a keyed one.
// A layered window that was never given its attributes or image is not there at all.
bool IsSeeThrough(const Window& top, POINT screen);
// The window under a screen point and its WM_NCHITTEST answer (HTNOWHERE and null when none);
// *disabled tells that the window found cannot take input.
HWND HitWindow(POINT screen, LRESULT* hit, bool* disabled);

// The per-thread clock of messages.
DWORD MessageTime();

// WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC: a control asking its parent for its colours.
constexpr bool IsCtlColorMessage(UINT msg) {
  return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC;
}

template <typename F>
void ForEachWindow(F&& visit) {
  std::vector<HWND> all;
  for (HWND top : TopLevelWindows()) CollectTree(top, &all);
  for (HWND h : all) {
    if (Window* w = Find(h)) visit(*w);
  }
}

}  // namespace platform::user
