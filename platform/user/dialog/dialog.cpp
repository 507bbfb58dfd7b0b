// The dialog manager: dialogs from templates (in memory or RT_DIALOG resources), modal and
// modeless; EndDialog; and the dialog class's window procedure, which runs the dialog
// procedure and then the default dialog handling.
//
// Rules kept here, as the platform has them:
// - The dialog procedure sees no creation messages: it is attached when the window exists,
//   and its first messages are WM_SETFONT (with a template font) and WM_INITDIALOG, sent after
//   the controls are made.
// - A TRUE answer to WM_INITDIALOG puts the focus on the first tab stop.
// - EndDialog may come at any time, also inside WM_INITDIALOG: the modal call then runs no
//   loop and returns the result. A modal dialog is shown only when its queue first runs
//   empty, so a dialog ended during initialisation is never seen.
// - WM_CLOSE in the default handling posts WM_COMMAND IDCANCEL (BN_CLICKED); the dialog ends
//   when that command is handled.
#include "user/dialog/dialog.h"

#include "platform/gdi.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_resources.h"
#include "platform/win32.h"

namespace platform::user {
namespace {

// Set while a dialog window is being created, so its state exists from its first message.
DialogState* g_pending = nullptr;

// A template given only by its address is read up to this many bytes; resource templates are
// read within their own size.
constexpr std::size_t kIndirectTemplateLimit = 0x10000;

const char16_t* ControlClassName(const NameOrOrdinal& cls) {
  if (!cls.isOrdinal) return cls.name.c_str();
  switch (cls.ordinal) {
    case 0x0080:
      return u"Button";
    case 0x0081:
      return u"Edit";
    case 0x0082:
      return u"Static";
    case 0x0083:
      return u"ListBox";
    case 0x0084:
      return u"ScrollBar";
    case 0x0085:
      return u"ComboBox";
    default:
      return u"";
  }
}

HWND CreateFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal) {
  auto state = std::make_unique<DialogState>();
  state->units = TemplateBaseUnits(t);
  state->modal = modal;
  BaseUnits u = state->units;
  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & WS_CHILD) style &= ~WS_POPUP;
  RECT r{0, 0, ScaleRounded(t.cx, u.x, 4), ScaleRounded(t.cy, u.y, 8)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int x = ScaleRounded(t.x, u.x, 4) + r.left;
  int y = ScaleRounded(t.y, u.y, 8) + r.top;
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  if ((style & DS_CENTER) && !(style & WS_CHILD)) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    x = work.left + (work.right - work.left - width) / 2;
    y = work.top + (work.bottom - work.top - height) / 2;
  } else if (owner != nullptr && !(style & DS_ABSALIGN) && !(style & WS_CHILD)) {
    // A top-level dialog is placed relative to its owner's client area.
    POINT o{0, 0};
    ClientToScreen(owner, &o);
    x += o.x;
    y += o.y;
  }
  LPCWSTR cls = WC_DIALOG;
  if (t.windowClass.isOrdinal) cls = MAKEINTATOM(t.windowClass.ordinal);
  if (!t.windowClass.isOrdinal && !t.windowClass.name.empty()) cls = t.windowClass.name.c_str();

  DialogState* previous = g_pending;
  g_pending = state.get();
  HWND dialog = CreateWindowExW(exStyle, cls, t.caption.c_str(), style & ~WS_VISIBLE, x, y, width,
                                height, owner, nullptr, instance, nullptr);
  g_pending = previous;
  if (dialog == nullptr) return nullptr;
  Window* w = Find(dialog);
  if (w->extension == nullptr) w->extension = std::move(state);
  DialogState* st = GetOrMakeDialogState(dialog);
  if (st == nullptr) return dialog;  // not a dialog class: nothing more to manage
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  if (t.hasFont) {
    st->font = CreateTemplateFont(t);
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), FALSE);
    if (!IsWindow(dialog)) return nullptr;
  }
  for (const DialogItem& item : t.items) {
    const char16_t* text = item.text.isOrdinal ? u"" : item.text.name.c_str();
    const void* data = item.creationData.empty() ? nullptr : item.creationData.data();
    HWND control = CreateWindowExW(
        item.exStyle | WS_EX_NOPARENTNOTIFY, ControlClassName(item.windowClass), text,
        (item.style | WS_CHILD) & ~WS_POPUP, ScaleRounded(item.x, u.x, 4),
        ScaleRounded(item.y, u.y, 8), ScaleRounded(item.cx, u.x, 4), ScaleRounded(item.cy, u.y, 8),
        dialog, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
        const_cast<void*>(data));
    if (!IsWindow(dialog)) return nullptr;
    if (control == nullptr) {
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    if (st->font != nullptr)
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), 0);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      st->defId = static_cast<int>(item.id);
    }
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT focus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  st = GetOrMakeDialogState(dialog);
  if (focus && !st->ended) {
    first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first != nullptr) {
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
  }
  if (!IsWindow(dialog)) return nullptr;
  if ((t.style & WS_VISIBLE) && !GetOrMakeDialogState(dialog)->ended)
    ShowWindow(dialog, SW_SHOWNORMAL);
  return IsWindow(dialog) ? dialog : nullptr;
}

bool LoadTemplate(const BYTE* data, std::size_t size, DialogTemplate* t) {
  if (!ParseDialogTemplate(data, size, t)) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  return true;
}

bool FindTemplate(HINSTANCE instance, LPCWSTR name, const BYTE** data, std::size_t* size) {
  HRSRC res = FindResourceW(instance, name, RT_DIALOG);
  if (res == nullptr) return false;
  HGLOBAL loaded = LoadResource(instance, res);
  *data = static_cast<const BYTE*>(LockResource(loaded));
  *size = SizeofResource(instance, res);
  return *data != nullptr;
}

INT_PTR RunModal(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                 LPARAM param) {
  // The owner is disabled while the dialog runs.
  if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
  HWND disabled = nullptr;
  if (owner != nullptr && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    disabled = owner;
  }
  HWND dialog = CreateFromTemplate(t, instance, owner, proc, param, true);
  DialogState* st = dialog != nullptr ? GetOrMakeDialogState(dialog) : nullptr;
  if (st == nullptr) {
    if (disabled != nullptr) EnableWindow(disabled, TRUE);
    if (dialog != nullptr) DestroyWindow(dialog);
    return -1;
  }
  st->disabledOwner = disabled;
  bool shown = IsWindowVisible(dialog) != FALSE;
  for (;;) {
    st = GetOrMakeDialogState(dialog);
    if (st == nullptr || st->ended) break;
    MSG m;
    if (!shown && !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      ShowWindow(dialog, SW_SHOWNORMAL);
      shown = true;
      continue;
    }
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  INT_PTR result = -1;
  if ((st = GetOrMakeDialogState(dialog)) != nullptr) {
    result = st->ended ? st->result : 0;
    disabled = st->disabledOwner;
    st->disabledOwner = nullptr;
  }
  if (disabled != nullptr) EnableWindow(disabled, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace

DialogState::~DialogState() {
  if (font != nullptr) DeleteObject(font);
}

bool IsDialogWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && w->windowClass->proc == DefDlgProcW;
}

DialogState* GetOrMakeDialogState(HWND dialog) {
  Window* w = Find(dialog);
  if (w == nullptr) return nullptr;
  if (auto* st = dynamic_cast<DialogState*>(w->extension.get())) return st;
  if (w->extension != nullptr) return nullptr;
  // A window of the dialog class, or the window a template is being made into (a template
  // may name a class of its own whose procedure passes on to DefDlgProcW).
  bool creating = g_pending != nullptr && w->inCreation;
  if (!creating && !IsDialogWindow(dialog)) return nullptr;
  auto st = std::make_unique<DialogState>();
  if (creating) {
    st->units = g_pending->units;
    st->modal = g_pending->modal;
  }
  w->extension = std::move(st);
  return static_cast<DialogState*>(w->extension.get());
}

}  // namespace platform::user

using platform::user::DialogState;
using platform::user::DialogTemplate;
using platform::user::GetOrMakeDialogState;

// The four entry points build on one another as the platform's do: the resource forms find the
// template and go on as the in-memory forms, and a template in memory is read within the
// resource's own size, or up to kIndirectTemplateLimit when only its address is known.
namespace platform::user {
namespace {

HWND CreateDialogFromBytes(const BYTE* data, std::size_t size, HINSTANCE instance, HWND owner,
                           DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!LoadTemplate(data, size, &t)) return nullptr;
  return CreateFromTemplate(t, instance, owner, dialogProc, initParam, false);
}

INT_PTR DialogBoxFromBytes(const BYTE* data, std::size_t size, HINSTANCE instance, HWND owner,
                           DLGPROC dialogProc, LPARAM initParam) {
  DialogTemplate t;
  if (!LoadTemplate(data, size, &t)) return -1;
  return RunModal(t, instance, owner, dialogProc, initParam);
}

std::size_t IndirectTemplateSize(LPCDLGTEMPLATEW dialogTemplate) {
  return dialogTemplate != nullptr ? kIndirectTemplateLimit : 0;
}

}  // namespace
}  // namespace platform::user

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam) {
  return platform::user::CreateDialogFromBytes(reinterpret_cast<const BYTE*>(dialogTemplate),
                                               platform::user::IndirectTemplateSize(dialogTemplate),
                                               instance, owner, dialogProc, initParam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!platform::user::FindTemplate(instance, templateName, &data, &size)) return nullptr;
  return platform::user::CreateDialogFromBytes(data, size, instance, owner, dialogProc, initParam);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam) {
  return platform::user::DialogBoxFromBytes(reinterpret_cast<const BYTE*>(dialogTemplate),
                                            platform::user::IndirectTemplateSize(dialogTemplate),
                                            instance, owner, dialogProc, initParam);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!platform::user::FindTemplate(instance, templateName, &data, &size)) return -1;
  return platform::user::DialogBoxFromBytes(data, size, instance, owner, dialogProc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* st = GetOrMakeDialogState(dialog);
  if (st == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Ending twice keeps the first result.
  if (st->ended) return TRUE;
  st->ended = true;
  st->result = result;
  HWND owner = st->disabledOwner;
  st->disabledOwner = nullptr;
  if (owner != nullptr) EnableWindow(owner, TRUE);
  if (IsWindowVisible(dialog)) {
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Wakes a modal loop that waits in GetMessage.
  if (IsWindow(dialog)) PostMessageW(dialog, WM_NULL, 0, 0);
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(dialog)) return 0;
  DialogState* st = GetOrMakeDialogState(dialog);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  INT_PTR handled = proc != nullptr ? proc(dialog, msg, wParam, lParam) : 0;
  if (!IsWindow(dialog)) return handled;
  if (handled) {
    // These few answer through the procedure's return value; every other message through
    // DWLP_MSGRESULT.
    if (platform::user::IsCtlColorMessage(msg) || msg == WM_INITDIALOG) return handled;
    return GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  }
  st = GetOrMakeDialogState(dialog);
  switch (msg) {
    case WM_ERASEBKGND: {
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (brush != nullptr && IsWindow(dialog)) {
        RECT r;
        GetClientRect(dialog, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      }
      return 1;
    }
    case WM_SHOWWINDOW:
      if (!wParam) platform::user::SaveDialogFocus(dialog);
      return DefWindowProcW(dialog, msg, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        platform::user::SaveDialogFocus(dialog);
      } else {
        platform::user::RestoreDialogFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS:
      platform::user::RestoreDialogFocus(dialog);
      return 0;
    case WM_CLOSE:
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_NEXTDLGCTL:
      return platform::user::NextDialogControl(dialog, wParam, lParam);
    case DM_SETDEFID:
      platform::user::SetDefaultId(dialog, static_cast<int>(wParam));
      return TRUE;
    case DM_GETDEFID:
      if (st != nullptr && st->defId != 0) {
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(st->defId), DC_HASDEFID));
      }
      return 0;
    case WM_SETFONT:
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st != nullptr ? st->font : nullptr);
    default:
      return DefWindowProcW(dialog, msg, wParam, lParam);
  }
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState* st = GetOrMakeDialogState(dialog);
  if (st == nullptr || rect == nullptr) return FALSE;
  using platform::user::ScaleRounded;
  rect->left = ScaleRounded(rect->left, st->units.x, 4);
  rect->right = ScaleRounded(rect->right, st->units.x, 4);
  rect->top = ScaleRounded(rect->top, st->units.y, 8);
  rect->bottom = ScaleRounded(rect->bottom, st->units.y, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  return static_cast<LONG>(MAKELONG(8, 16));
}
