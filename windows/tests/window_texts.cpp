// window_texts.exe: what a program shows, read from outside through Win32 only, for the tests
// that run Quillon under Wine. It waits (up to a deadline) for the visible top-level window with
// the given title and a visible dialog with controls (the window itself or one it owns), prints
// the screen's and the windows' geometry and each control's text, and with --escape then presses
// Escape on the dialog's focused control, so the program ends with nothing done.
//
//   window_texts.exe [--escape] [--wait-ms N] TITLE
//
// Output, UTF-8, one fact a line:
//   dpi N                    LOGPIXELSY of the screen (this program is DPI-aware)
//   work L T R B             the work area
//   frame X Y CAPTION        a fixed dialog frame's width and height, and a caption's height
//   window X Y W H           the titled window's rectangle
//   dialog X Y W H           the dialog's rectangle
//   control ID TEXT          each child of the dialog, in creation order (WM_GETTEXT)
// Exit status: 0 done, 1 nothing found before the deadline or a window stopped answering,
// 2 wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT kAnswerTimeoutMs = 5000;

void Print(const std::string& line) {
  std::string out = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
            nullptr);
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string Numbers(std::initializer_list<long> values) {
  std::string out;
  for (long v : values) {
    out += ' ';
    out += std::to_string(v);
  }
  return out;
}

std::string Rect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return Numbers({r.left, r.top, r.right - r.left, r.bottom - r.top});
}

// A window of another process answers WM_GETTEXT only through its own thread: GetWindowText
// would give only a caption.
bool TextOf(HWND window, std::wstring& text) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs,
                           &length)) {
    return false;
  }
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
                           reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                           kAnswerTimeoutMs, &copied)) {
    return false;
  }
  buffer.back() = L'\0';
  text = buffer.data();
  return true;
}

struct Search {
  HWND titled = nullptr;
  HWND dialog = nullptr;
};

BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->titled &&
      GetWindow(window, GW_CHILD) != nullptr) {
    search->dialog = window;
    return FALSE;
  }
  return TRUE;
}

Search Find(const wchar_t* title) {
  Search search;
  search.titled = FindWindowW(nullptr, title);
  if (search.titled == nullptr || !IsWindowVisible(search.titled)) return {};
  if (GetWindow(search.titled, GW_CHILD) != nullptr) {
    search.dialog = search.titled;
  } else {
    EnumWindows(FindOwnedDialog, reinterpret_cast<LPARAM>(&search));
  }
  return search;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool escape = false;
  DWORD waitMs = 30000;
  const wchar_t* title = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--escape") == 0) {
      escape = true;
    } else if (std::wcscmp(argv[i], L"--wait-ms") == 0 && i + 1 < argc) {
      waitMs = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 10));
    } else if (title == nullptr) {
      title = argv[i];
    } else {
      title = nullptr;
      break;
    }
  }
  if (title == nullptr) {
    std::fputs("usage: window_texts.exe [--escape] [--wait-ms N] TITLE\n", stderr);
    return 2;
  }
  // Geometry in the screen's own pixels, as a DPI-aware program such as Quillon sees it.
  SetProcessDPIAware();

  // The program shows its windows when it is ready; they are looked for until the deadline.
  const ULONGLONG deadline = GetTickCount64() + waitMs;
  Search found = Find(title);
  while (found.dialog == nullptr && GetTickCount64() < deadline) {
    Sleep(50);
    found = Find(title);
  }
  if (found.dialog == nullptr) {
    std::fputs("window_texts.exe: no such window with a dialog\n", stderr);
    return 1;
  }

  HDC screen = GetDC(nullptr);
  Print("dpi" + Numbers({GetDeviceCaps(screen, LOGPIXELSY)}));
  ReleaseDC(nullptr, screen);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Print("work" + Numbers({work.left, work.top, work.right, work.bottom}));
  Print("frame" + Numbers({GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME),
                           GetSystemMetrics(SM_CYCAPTION)}));
  Print("window" + Rect(found.titled));
  Print("dialog" + Rect(found.dialog));
  for (HWND child = GetWindow(found.dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    std::wstring text;
    if (!TextOf(child, text)) {
      std::fputs("window_texts.exe: a control did not answer\n", stderr);
      return 1;
    }
    Print("control" + Numbers({GetDlgCtrlID(child)}) + " " + Utf8(text));
  }

  if (escape) {
    // The key goes where a user's would: to the control that has the dialog's focus.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = found.dialog;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(found.dialog, nullptr), &info) &&
        info.hwndFocus != nullptr) {
      target = info.hwndFocus;
    }
    const UINT scan = MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1 | (static_cast<LPARAM>(scan) << 16));
    PostMessageW(target, WM_KEYUP, VK_ESCAPE,
                 1 | (static_cast<LPARAM>(scan) << 16) | (1L << 30) | (1L << 31));
  }
  return 0;
}
