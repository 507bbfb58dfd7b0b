// The X11 display's events: the wait for the server's events (or the host's wake descriptor, or
// the next timer), and each event as the window system's input (keys, buttons, pointer motion, a
// window manager's close) or as news for the display itself (a window mapped or unmapped, the
// monitors, work area, dpi or desktop picture changed, a compositor come or gone).
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "display/x11/keys.h"

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform::x11 {

std::vector<InputEvent> X11Display::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
  std::vector<InputEvent> out;
  MapPending();
  XFlush(m_x);
  if (XPending(m_x) == 0) {
    // The connection and the host's wake descriptor (poll skips a negative one).
    pollfd p[2] = {{ConnectionNumber(m_x), POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
    std::optional<std::uint64_t> wait = timeoutMs;
    if (const auto answer = UntilManagersAnswer()) wait = std::min(wait.value_or(*answer), *answer);
    const int ms = wait ? static_cast<int>(std::min<std::uint64_t>(*wait, INT_MAX)) : -1;
    if (::poll(p, 2, ms) < 0 && errno != EINTR) return out;
  }
  while (XPending(m_x) > 0) {
    XEvent e;
    XNextEvent(m_x, &e);
    Translate(e, &out);
  }
  CheckUnanswered(&out);
  return out;
}

// How long until the window manager's time to carry out a place the program asked runs out;
// empty when no place is waiting.
std::optional<std::uint64_t> X11Display::UntilManagersAnswer() const {
  std::optional<std::uint64_t> soonest;
  const auto now = std::chrono::steady_clock::now();
  for (const auto& [hwnd, s] : m_shown) {
    if (s.asked.empty() || s.unmanaged || !s.viewable) continue;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(s.askedAt + kManagersAnswer - now);
    const std::uint64_t ms = left.count() > 0 ? static_cast<std::uint64_t>(left.count()) : 0;
    soonest = std::min(soonest.value_or(ms), ms);
  }
  return soonest;
}

// A window manager that does not carry out a place the program asked sends nothing at all
// (Weston's XWayland keeps a managed window where it was put when mapped): once the time for an
// answer has passed, the window's place as the server has it is the answer.
void X11Display::CheckUnanswered(std::vector<InputEvent>* out) {
  const auto now = std::chrono::steady_clock::now();
  for (auto& [hwnd, s] : m_shown) {
    if (s.asked.empty() || s.unmanaged || !s.viewable || now < s.askedAt + kManagersAnswer) {
      continue;
    }
    s.asked.clear();
    FollowManager(s, out);
  }
}

void X11Display::Translate(const XEvent& e, std::vector<InputEvent>* out) {
  auto pointerTo = [out](int x, int y) {
    // Motion that the loop has not yet seen collapses into its latest position.
    if (!out->empty() && out->back().kind == InputEvent::Kind::kPointerMove) {
      out->back().at = POINT{x, y};
      return;
    }
    InputEvent move;
    move.kind = InputEvent::Kind::kPointerMove;
    move.at = POINT{x, y};
    out->push_back(move);
  };
  switch (e.type) {
    case KeyPress:
    case KeyRelease: {
      // The unshifted level, so that Shift+Tab is Tab with Shift held.
      const KeySym sym = XkbKeycodeToKeysym(m_x, static_cast<KeyCode>(e.xkey.keycode), 0, 0);
      const UINT vk = VirtualKeyOfKeysym(sym);
      if (vk == 0) return;
      InputEvent key;
      key.kind = e.type == KeyPress ? InputEvent::Kind::kKeyDown : InputEvent::Kind::kKeyUp;
      key.key = vk;
      out->push_back(key);
      return;
    }
    case ButtonPress:
    case ButtonRelease: {
      // X numbers left, middle, right as 1, 2, 3; 4 and up are wheel steps.
      static const int kButton[4] = {-1, 0, 2, 1};
      if (e.xbutton.button < 1 || e.xbutton.button > 3) return;
      InputEvent press;
      press.kind =
          e.type == ButtonPress ? InputEvent::Kind::kButtonDown : InputEvent::Kind::kButtonUp;
      press.button = kButton[e.xbutton.button];
      press.at = POINT{e.xbutton.x_root, e.xbutton.y_root};
      out->push_back(press);
      return;
    }
    case MotionNotify:
      pointerTo(e.xmotion.x_root, e.xmotion.y_root);
      return;
    case EnterNotify:
    case LeaveNotify:
      // Leaving for another program's window reports where the pointer went, so the window
      // system sees it leave.
      pointerTo(e.xcrossing.x_root, e.xcrossing.y_root);
      return;
    case MapNotify: {
      Shown* s = ByWindow(e.xmap.window);
      if (s != nullptr && e.xmap.event == e.xmap.window) {
        s->viewable = true;
        if (s->info.active) Focus(*s);
        ApplyGrab(*s);
        FollowManager(*s, out);
      }
      // Whatever a window manager mapped (a frame holding an owner among others), the windows
      // the program places itself stay above their owners.
      if (s == nullptr || !s->unmanaged) KeepOwnedAbove();
      return;
    }
    case UnmapNotify:
      if (Shown* s = ByWindow(e.xunmap.window); s != nullptr && e.xunmap.event == e.xunmap.window) {
        s->viewable = false;
      }
      return;
    case ConfigureNotify: {
      Shown* s = ByWindow(e.xconfigure.window);
      if (s != nullptr && e.xconfigure.event == e.xconfigure.window) FollowManager(*s, out);
      // A window restacked or moved among the root's children (a window manager raising a
      // frame): the program's own windows stay above their owners.
      if (e.xconfigure.event == m_root && (s == nullptr || !s->unmanaged)) {
        KeepOwnedAbove();
        // A frame moved with a managed window in it tells the window nothing.
        if (s == nullptr) {
          for (auto& [hwnd, shown] : m_shown) FollowManager(shown, out);
        }
      }
      return;
    }
    case FocusIn:
      // A window manager focused one of the program's windows while the window system holds
      // another active (its owned dialog): the active one keeps the keyboard.
      if (e.xfocus.mode == NotifyNormal && ByWindow(e.xfocus.window) != nullptr) {
        for (auto& [hwnd, s] : m_shown) {
          if (s.info.active && s.viewable && s.window != e.xfocus.window) Focus(s);
        }
      }
      return;
    case ClientMessage:
      if (e.xclient.message_type == m_atoms[kWmProtocols] &&
          static_cast<Atom>(e.xclient.data.l[0]) == m_atoms[kWmDeleteWindow]) {
        if (Shown* s = ByWindow(e.xclient.window)) {
          InputEvent close;
          close.kind = InputEvent::Kind::kClose;
          close.window = s->info.window;
          out->push_back(close);
        }
      }
      return;
    case PropertyNotify:
      if (e.xproperty.window == m_root && AffectsInfo(e.xproperty.atom)) {
        ReadInfo();
      } else if (e.xproperty.window == m_root && e.xproperty.atom == m_atoms[kRootPicture]) {
        // A new desktop picture: what the display blends over has changed.
        for (auto& [hwnd, s] : m_shown) {
          if (s.window != 0 && Blends(s)) ShowOwnPixels(s);
        }
      }
      return;
    default:
      if (ScreenChanged(e)) return;
      if (m_fixes && e.type == m_fixesEventBase + XFixesSelectionNotify) {
        const bool composited = ReadComposited();
        if (composited == m_composited) return;
        m_composited = composited;
        // Translucent windows switch between the compositor's blend and the display's own.
        for (auto& [hwnd, s] : m_shown) {
          if (s.window != 0 && s.mode.perPixelAlpha) ShowOwnPixels(s);
        }
      }
      return;
  }
}

}  // namespace platform::x11
