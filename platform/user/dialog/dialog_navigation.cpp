// Dialog navigation: IsDialogMessageW's keyboard interface, tab stops and groups, WM_NEXTDLGCTL,
// the default push button and the dialog's remembered focus.
//
// Rules kept here, as the platform has them:
// - Tab asks the focused control WM_GETDLGCODE; unless it wants tabs, the focus moves to the
//   next tab stop from the control that has the focus now (WM_NEXTDLGCTL), Shift+Tab backward.
// - Arrows, unless the control wants them, move within the control's group: a control with
//   WS_GROUP and those after it up to the next WS_GROUP (the first control starts a group);
//   the move wraps around both ways and skips disabled, hidden and static controls.
//   GetNextDlgGroupItem itself skips only disabled and hidden controls: a static label is an
//   item of its group like any other, and it is the arrow keys that pass over it.
// - Enter sends WM_COMMAND with DM_GETDEFID's id, or IDOK without one; Escape sends IDCANCEL.
// - A push button that takes the focus this way looks like the default button (BS_DEFPUSHBUTTON
//   through BM_SETSTYLE) while DM_GETDEFID keeps its id; when a control that is not a push
//   button takes the focus, the default id's button looks like the default again.
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/dialog/dialog.h"

namespace platform::user {
namespace {

constexpr LRESULT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

LRESULT CodeOf(HWND control) {
  return SendMessageW(control, WM_GETDLGCODE, 0, 0);
}

bool Usable(HWND h) {
  Window* w = Find(h);
  return w != nullptr && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

std::vector<HWND> Controls(HWND dialog) {
  Window* w = Find(dialog);
  return w != nullptr ? w->children : std::vector<HWND>{};
}

DWORD StyleOf(HWND h) {
  Window* w = Find(h);
  return w != nullptr ? w->style : 0;
}

// Makes `target` look like the default button (or, for a control that is not a push button,
// the button of the default id) and every other push button look ordinary.
void ShowDefaultLook(HWND dialog, HWND target) {
  HWND look = nullptr;
  if (target != nullptr && (CodeOf(target) & kPushButton)) {
    look = target;
  } else if (DialogState* st = GetOrMakeDialogState(dialog); st != nullptr && st->defId != 0) {
    look = GetDlgItem(dialog, st->defId);
  }
  for (HWND c : Controls(dialog)) {
    if (c == look || !IsWindow(c)) continue;
    if (CodeOf(c) & DLGC_DEFPUSHBUTTON) SendMessageW(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (look != nullptr && IsWindow(look) && (CodeOf(look) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessageW(look, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// The item the arrow keys move to: the group's next (or previous) item, passing over static
// controls; none when every other usable item of the group is static.
HWND NextGroupItemTakingFocus(HWND dialog, HWND from, bool previous) {
  HWND next = GetNextDlgGroupItem(dialog, from, previous ? TRUE : FALSE);
  for (std::size_t left = Controls(dialog).size(); next != nullptr && left > 0; --left) {
    if (!(CodeOf(next) & DLGC_STATIC)) return next;
    next = GetNextDlgGroupItem(dialog, next, previous ? TRUE : FALSE);
  }
  return nullptr;
}

void SendCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled button is not pressed by its key.
  if (control != nullptr && !IsWindowEnabled(control)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

void SaveDialogFocus(HWND dialog) {
  DialogState* st = GetOrMakeDialogState(dialog);
  HWND focus = GetFocus();
  if (st != nullptr && focus != nullptr && IsChild(dialog, focus)) st->savedFocus = focus;
}

void RestoreDialogFocus(HWND dialog) {
  DialogState* st = GetOrMakeDialogState(dialog);
  if (st == nullptr) return;
  HWND target = st->savedFocus;
  if (target == nullptr || !IsWindow(target) || !IsChild(dialog, target) || !Usable(target)) {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  // A dialog without a control that can take the focus keeps it itself.
  if (target == nullptr) target = dialog;
  SetFocus(target);
}

LRESULT NextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) {
    target = reinterpret_cast<HWND>(wParam);
    if (!IsChild(dialog, target)) return 0;
  } else {
    HWND focus = GetFocus();
    if (focus != nullptr && !IsChild(dialog, focus)) focus = nullptr;
    target = GetNextDlgTabItem(dialog, focus, wParam != 0);
  }
  if (target == nullptr) return 0;
  ShowDefaultLook(dialog, target);
  SetFocus(target);
  if (DialogState* st = GetOrMakeDialogState(dialog)) st->savedFocus = target;
  return 0;
}

void SetDefaultId(HWND dialog, int id) {
  DialogState* st = GetOrMakeDialogState(dialog);
  if (st == nullptr) return;
  HWND old = st->defId != 0 ? GetDlgItem(dialog, st->defId) : nullptr;
  HWND next = GetDlgItem(dialog, id);
  st->defId = id;
  if (old != nullptr && old != next && (CodeOf(old) & DLGC_DEFPUSHBUTTON)) {
    SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (next != nullptr && (CodeOf(next) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

}  // namespace platform::user

using platform::user::Find;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = platform::user::Controls(dialog);
  if (list.empty()) return nullptr;
  auto stop = [](HWND h) {
    return platform::user::Usable(h) && (platform::user::StyleOf(h) & WS_TABSTOP);
  };
  std::size_t n = list.size();
  std::size_t start = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (list[i] == control) start = i;
  }
  for (std::size_t step = 1; step <= n; ++step) {
    std::size_t i;
    if (start == n) {
      i = previous ? n - step : step - 1;
    } else {
      i = previous ? (start + n - step) % n : (start + step) % n;
    }
    if (stop(list[i])) return list[i];
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = platform::user::Controls(dialog);
  if (list.empty()) return nullptr;
  std::size_t n = list.size();
  // Without a control the search starts from the dialog's first control, backward from its last.
  std::size_t pos = control != nullptr ? n : previous ? n - 1 : 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (list[i] == control) pos = i;
  }
  if (pos == n) return nullptr;
  std::size_t first = pos;
  while (first > 0 && !(platform::user::StyleOf(list[first]) & WS_GROUP)) --first;
  std::size_t end = pos + 1;
  while (end < n && !(platform::user::StyleOf(list[end]) & WS_GROUP)) ++end;
  std::size_t size = end - first;
  for (std::size_t step = 1; step < size; ++step) {
    std::size_t offset = pos - first;
    std::size_t i = first + (previous ? (offset + size - step) % size : (offset + step) % size);
    if (platform::user::Usable(list[i])) return list[i];
  }
  return list[pos];
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (msg == nullptr || Find(dialog) == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code =
        SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!(code & DLGC_WANTMESSAGE) && IsWindow(dialog)) {
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND from = msg->hwnd == dialog ? nullptr : msg->hwnd;
          HWND next = platform::user::NextGroupItemTakingFocus(dialog, from, back);
          if (next != nullptr) {
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
          }
          return TRUE;
        }
        case VK_RETURN: {
          LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
          int id = HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID
                       ? LOWORD(static_cast<DWORD_PTR>(def))
                       : IDOK;
          platform::user::SendCommand(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE:
          platform::user::SendCommand(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
