// Window classes: registration by name, lookup by name or atom, class data. The system classes
// (the dialog class "#32770", "Button" and "Static") are registered on first use.
#include <algorithm>
#include <cstring>

#include "kernel/case_fold.h"
#include "kernel/utf.h"
#include "platform/kernel_handles.h"
#include "platform/user_dialog.h"
#include "platform/user_window.h"
#include "user/controls/controls.h"
#include "user/windows.h"

namespace platform::user {
namespace {

// The list sits in a function-local static, so it is built on the first call, whichever entry
// point gets here first. It holds shared pointers, and each window keeps one too, so a class
// record can outlive its place in the list.
std::vector<std::shared_ptr<WindowClass>>& Classes() {
  static std::vector<std::shared_ptr<WindowClass>> classes;
  return classes;
}

// Atoms of registered classes count up from 0xC000, as string atoms do on the platform; the
// dialog class keeps its fixed atom 0x8002.
ATOM g_nextAtom = 0xC000;

// A linear search on either key: a value that IS_INTRESOURCE accepts is compared as an atom, so
// 0x8002 finds the dialog class, and anything else is read as a string, ignoring case.
std::shared_ptr<WindowClass> Lookup(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  for (const auto& c : Classes()) {
    if (IS_INTRESOURCE(name)) {
      if (c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))) return c;
    } else if (EqualsIgnoringCase(c->name, name)) {
      return c;
    }
  }
  return nullptr;
}

ATOM Register(const WNDCLASSEXW& wc, ATOM fixedAtom) {
  // All checks come before any state changes, so a rejected registration uses up no atom. The
  // class name has to be a real string here; an atom is refused, although Lookup accepts one.
  if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) || wc.lpszClassName[0] == 0 ||
      wc.lpfnWndProc == nullptr || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names clash without regard to case or instance, so a program class called "BUTTON" collides
  // with the system class "Button".
  if (Lookup(wc.lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  // A fixed atom leaves the counter alone. The dialog class takes 0x8002, Button then gets 0xC000
  // and Static 0xC001, so the first class a program registers gets 0xC002.
  c->atom = fixedAtom != 0 ? fixedAtom : g_nextAtom++;
  // The name is copied into the record, so the caller's string need not outlive the call.
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->classExtra = wc.cbClsExtra;
  c->windowExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  c->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
  Classes().push_back(c);
  return c->atom;
}

}  // namespace

void RegisterSystemClasses() {
  static bool done = false;
  if (done) return;
  // The system classes are registered once per process; one that is unregistered later does not
  // come back through this function.
  done = true;
  // One zeroed record serves all three registrations. Fields not assigned again carry over from
  // one class to the next, and the instance, icons, cursor and background stay null.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"#32770";
  Register(wc, 0x8002);

  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ButtonWindowProc;
  wc.cbWndExtra = kButtonExtraBytes;
  wc.lpszClassName = u"Button";
  Register(wc, 0);

  wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
  wc.lpfnWndProc = StaticWindowProc;
  wc.cbWndExtra = kStaticExtraBytes;
  wc.lpszClassName = u"Static";
  Register(wc, 0);
}

std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE) {
  RegisterSystemClasses();
  return Lookup(name);
}

}  // namespace platform::user

using platform::user::Find;
using platform::user::FindClass;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::user::RegisterSystemClasses();
  return platform::user::Register(*wc, 0);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The initializer is positional and must follow the field order of WNDCLASSEXW: the size comes
  // first and the small icon, which the older structure lacks, last as null.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto c = platform::user::Lookup(className);
  if (c == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  bool inUse = false;
  platform::user::ForEachWindow([&](const platform::user::Window& w) {
    // Classes are compared by record identity, so a window counts only if it was created from this
    // very registration.
    if (w.windowClass == c) inUse = true;
  });
  if (inUse) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& all = platform::user::Classes();
  // This drops only the list's reference. The atom is not handed out again, because the counter
  // only goes up.
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc) {
  auto c = FindClass(className, instance);
  if (c == nullptr || wc == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->classExtra;
  wc->cbWndExtra = c->windowExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = nullptr;
  // The caller gets back its own pointer, or the atom it passed, not a pointer into the class
  // record.
  wc->lpszClassName = className;
  wc->hIconSm = c->smallIcon;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount) {
  platform::user::Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (name == nullptr || maxCount <= 0) return 0;
  const std::u16string& n = w->windowClass->name;
  // One unit is kept for the terminator: with maxCount 5, "Button" yields "Butt" and a return of
  // 4; with maxCount 1 only the terminator is written.
  std::size_t count = std::min<std::size_t>(n.size(), static_cast<std::size_t>(maxCount - 1));
  std::copy_n(n.data(), count, name);
  name[count] = 0;
  return static_cast<int>(count);
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  platform::user::Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const platform::user::WindowClass& c = *w->windowClass;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c.background);
    case GCL_STYLE:
      return c.style;
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c.proc);
    default:
      break;
  }
  // The whole value must fit in the class's extra bytes: with 16 bytes and an 8-byte ULONG_PTR,
  // index 8 is accepted and 9 is not. The copy goes through memcpy because the index need not be
  // aligned.
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
    ULONG_PTR v = 0;
    std::memcpy(&v, c.extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}
