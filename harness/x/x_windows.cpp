// Reading the root's children and their properties.
#include "harness/x/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <climits>

#include "harness/process/process_tree.h"

namespace harness {
namespace {

// The first 32-bit item of a property, or none.
bool ReadCardinal(const XConnection& x, ::Window window, Atom property, Atom type,
                  unsigned long* value) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Asks for one 32-bit item. On a type mismatch Xlib still answers Success but hands over no
  // items, so the type, format and count are checked as well; `value` is left untouched on
  // failure.
  const bool read = XGetWindowProperty(x.Get(), window, property, 0, 1, False, type, &actualType,
                                       &format, &count, &after, &data) == Success &&
                    actualType == type && format == 32 && count == 1;
  // Xlib stores format 32 items as longs, 8 bytes each on a 64-bit system, so the item is read as
  // an unsigned long and not as a 32-bit integer.
  if (read) *value = *reinterpret_cast<unsigned long*>(data);
  if (data != nullptr) XFree(data);
  return read;
}

std::string ReadUtf8(const XConnection& x, ::Window window, Atom property) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes and a longer text is cut
  // there.
  if (XGetWindowProperty(x.Get(), window, property, 0, 1024, False, x.Intern("UTF8_STRING"),
                         &actualType, &format, &count, &after, &data) == Success &&
      format == 8 && data != nullptr) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

TopLevel Describe(const XConnection& x, ::Window window, const XWindowAttributes& attributes) {
  TopLevel t;
  t.id = window;
  ::Window child = 0;
  // A window's origin lies inside its border. With a border of 2, the point (-2, -2) is the outer
  // corner, here translated to root coordinates.
  XTranslateCoordinates(x.Get(), window, x.Root(), -attributes.border_width,
                        -attributes.border_width, &t.x, &t.y, &child);
  // The size leaves the border out, unlike the position above.
  t.width = attributes.width;
  t.height = attributes.height;
  t.depth = attributes.depth;
  t.overrideRedirect = attributes.override_redirect != False;
  t.title = ReadUtf8(x, window, x.Intern("_NET_WM_NAME"));
  XClassHint hint{};
  if (XGetClassHint(x.Get(), window, &hint) != 0) {
    // The strings belong to Xlib: they are copied here, then freed one by one.
    t.resName = hint.res_name != nullptr ? hint.res_name : "";
    t.resClass = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  XGetTransientForHint(x.Get(), window, &t.transientFor);
  return t;
}

}  // namespace

void WatchTopLevels(const XConnection& x) {
  // XSelectInput replaces this connection's whole mask on the root, so a later selection there
  // must repeat these bits.
  XSelectInput(x.Get(), x.Root(), SubstructureNotifyMask | FocusChangeMask);
  // Waits until the server has handled the selection, so that windows mapped after this call are
  // reported.
  XSync(x.Get(), False);
}

std::vector<TopLevel> TopLevelsOf(const XConnection& x, pid_t pid) {
  std::vector<TopLevel> found;
  const Atom pidAtom = x.Intern("_NET_WM_PID");
  // The root's children bottom to top; a reparenting window manager's frames hold the clients
  // one or two levels down.
  const auto search = [&](auto& self, ::Window parentWindow, int depth) -> void {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // Fails, for example, when the window has gone since it was listed; that branch then adds
    // nothing.
    if (XQueryTree(x.Get(), parentWindow, &root, &parent, &children, &count) == 0) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      // Skipping a window that is not viewable also skips what is below it, which loses nothing:
      // no descendant of an unmapped window is viewable.
      if (XGetWindowAttributes(x.Get(), children[i], &attributes) == 0 ||
          attributes.map_state != IsViewable) {
        continue;
      }
      unsigned long owner = 0;
      if (!ReadCardinal(x, children[i], pidAtom, XA_CARDINAL, &owner)) {
        // A window without the property may be a frame, so its children are searched. The root's
        // children are at depth 0, so windows down to depth 2 are looked at; below a window that
        // has the property the search does not go on.
        if (depth < 2) self(self, children[i], depth + 1);
        continue;
      }
      if (!InProcessTree(static_cast<pid_t>(owner), pid)) continue;
      // The focus moving between the program's windows does not reach the root.
      if ((attributes.your_event_mask & FocusChangeMask) == 0) {
        // The mask is this connection's own and is replaced as a whole, so the earlier bits are
        // passed again. A repeated call finds the bit set and skips the request.
        XSelectInput(x.Get(), children[i], attributes.your_event_mask | FocusChangeMask);
      }
      // Appended in stacking order, since XQueryTree lists children bottom to top.
      found.push_back(Describe(x, children[i], attributes));
    }
    if (children != nullptr) XFree(children);
  };
  search(search, x.Root(), 0);
  return found;
}

std::vector<unsigned long> IconOf(const XConnection& x, ::Window window) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> icon;
  // The length is large enough to take the whole property in one read.
  if (XGetWindowProperty(x.Get(), window, x.Intern("_NET_WM_ICON"), 0, LONG_MAX / 4, False,
                         XA_CARDINAL, &actualType, &format, &count, &after, &data) == Success &&
      actualType == XA_CARDINAL && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // The count is in items, not bytes: a single 16x16 icon gives 2 + 256 = 258. Icons of several
    // sizes follow one another in the same list.
    icon.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return icon;
}

void SendDeleteWindow(const XConnection& x, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x.Intern("WM_PROTOCOLS");
  event.xclient.format = 32;
  // The message type only says that this is a protocol message; the first item names which one.
  event.xclient.data.l[0] = static_cast<long>(x.Intern("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever that client has selected.
  XSendEvent(x.Get(), window, False, NoEventMask, &event);
  // Returns once the server has handled the request; the program may not have reacted to it yet.
  XSync(x.Get(), False);
}

}  // namespace harness
