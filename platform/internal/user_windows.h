// The window system's private model: window classes, windows and their tree and z-order, and
// the hooks shared by the window-system files (creation, messages, input, dialogs, controls).
// One thread owns every window, as in the programs this stand-in serves; nothing is locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
void DropQueuedMessages(HWND hwnd);  // queue.cpp
void KillWindowTimers(HWND hwnd);    // timers.cpp
void ForgetInputState(HWND hwnd);    // focus.cpp / input.cpp
void ForgetPointerState(HWND hwnd);  // input.cpp
void InvalidateTree(HWND hwnd, bool erase);

// Hit-testing of layered windows: a display that presents layered windows installs a test that
// answers false where a window's pixel is see-through (colour key or alpha 0), so the pointer
// reaches the window below. Without one, a window is hit wherever its rectangle is.
using LayeredHitTest = bool (*)(HWND hwnd, POINT screen);
void SetLayeredHitTest(LayeredHitTest test);
// The window under a screen point and its WM_NCHITTEST answer (HTNOWHERE and null when none);
// *disabled tells that the window found cannot take input.
HWND HitWindow(POINT screen, LRESULT* hit, bool* disabled);

// The per-thread clock of messages.
DWORD MessageTime();

// The text, font and enable messages that the Button and Static controls answer alike: each
// change repaints the control, and the font lives in the window's extra bytes at `fontIndex`.
// Returns true and sets *result when `msg` is one of them.
bool HandleControlTextAndFont(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, int fontIndex,
                              LRESULT* result);

template <typename F>
void ForEachWindow(F&& visit) {
  std::vector<HWND> all;
  for (HWND top : TopLevelWindows()) CollectTree(top, &all);
  for (HWND h : all) {
    if (Window* w = Find(h)) visit(*w);
  }
}

}  // namespace platform::user
