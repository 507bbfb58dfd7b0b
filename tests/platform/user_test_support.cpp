// Test support for the window system: the message recorder and the scripted-host fixture.
#include "user_test_support.h"

#include <cstdio>

namespace user_test {
namespace {

std::map<HWND, Behaviour>& Behaviours() {
  static std::map<HWND, Behaviour> b;
  return b;
}

std::string Point(LPARAM lParam) {
  return "(" + std::to_string(GET_X_LPARAM(lParam)) + "," + std::to_string(GET_Y_LPARAM(lParam)) +
         ")";
}

}  // namespace

std::string MessageName(UINT msg) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_DRAWITEM, "WM_DRAWITEM"},
      {WM_SETFONT, "WM_SETFONT"},
      {WM_GETFONT, "WM_GETFONT"},
      {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"},
      {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_SETICON, "WM_SETICON"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_GETDLGCODE, "WM_GETDLGCODE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
      {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_INITDIALOG, "WM_INITDIALOG"},
      {WM_COMMAND, "WM_COMMAND"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
      {WM_TIMER, "WM_TIMER"},
      {WM_POWERBROADCAST, "WM_POWERBROADCAST"},
      {WM_APP, "WM_APP"},
      {WM_CTLCOLORBTN, "WM_CTLCOLORBTN"},
      {WM_CTLCOLORDLG, "WM_CTLCOLORDLG"},
      {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
      {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {DM_GETDEFID, "DM_GETDEFID"},
      {DM_SETDEFID, "DM_SETDEFID"},
      {BM_GETSTATE, "BM_GETSTATE"},
      {BM_SETSTATE, "BM_SETSTATE"},
      {BM_SETSTYLE, "BM_SETSTYLE"},
      {BM_CLICK, "BM_CLICK"},
  };
  auto it = names.find(msg);
  if (it != names.end()) return it->second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04x", msg);
  return buf;
}

MessageLog& MessageLog::Get() {
  static MessageLog log;
  return log;
}

std::vector<std::string> MessageLog::Only(std::set<UINT> messages) const {
  std::set<std::string> names;
  for (UINT m : messages) names.insert(" " + MessageName(m));
  std::vector<std::string> out;
  for (const std::string& line : m_lines) {
    if (line.rfind("-- ", 0) == 0) {
      out.push_back(line);
      continue;
    }
    for (const std::string& n : names) {
      std::size_t at = line.find(n);
      if (at != std::string::npos && (at + n.size() == line.size() || line[at + n.size()] == ' ')) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

std::string MessageLog::NameOf(HWND hwnd) const {
  if (hwnd == nullptr) return "null";
  auto it = m_names.find(hwnd);
  if (it != m_names.end()) return it->second;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(hwnd));
  return buf;
}

std::string MessageLog::Describe(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
  std::string line = NameOf(hwnd) + " " + MessageName(msg);
  switch (msg) {
    case WM_SIZE:
    case WM_MOVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      line += " " + Point(lParam);
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
      line += " ht=" + std::to_string(wParam) + " " + Point(lParam);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_TIMER:
    case WM_SHOWWINDOW:
    case WM_NCACTIVATE:
    case WM_ENABLE:
    case DM_SETDEFID:
    case BM_SETSTATE:
    case BM_SETSTYLE:
      line += " " + std::to_string(wParam);
      break;
    case WM_SYSCOMMAND: {
      char buf[16];
      std::snprintf(buf, sizeof buf, " 0x%04x", static_cast<unsigned>(wParam));
      line += buf;
      break;
    }
    case WM_POWERBROADCAST:
      line += " " + std::to_string(wParam) + " " + std::to_string(lParam);
      break;
    case WM_ACTIVATE:
      line += " " + std::to_string(LOWORD(wParam)) + " " + NameOf(reinterpret_cast<HWND>(lParam));
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      line += " " + NameOf(reinterpret_cast<HWND>(wParam));
      break;
    case WM_CAPTURECHANGED:
      line += " " + NameOf(reinterpret_cast<HWND>(lParam));
      break;
    case WM_COMMAND:
      line += " " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam));
      break;
    case WM_NEXTDLGCTL:
      line += lParam ? " " + NameOf(reinterpret_cast<HWND>(wParam)) : " " + std::to_string(wParam);
      break;
    case WM_INITDIALOG:
      line += " " + NameOf(reinterpret_cast<HWND>(wParam));
      break;
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      line += " " + std::to_string(di->CtlID) + " state=" + std::to_string(di->itemState);
      break;
    }
    default:
      break;
  }
  return line;
}

void SetBehaviour(HWND hwnd, Behaviour behaviour) {
  Behaviours()[hwnd] = std::move(behaviour);
}

LRESULT RecorderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessageLog& log = MessageLog::Get();
  static const std::set<UINT> quiet = {WM_GETTEXT, WM_GETTEXTLENGTH, 0x007F /* WM_GETICON */};
  if (quiet.count(msg) == 0) log.Add(log.Describe(hwnd, msg, wParam, lParam));
  auto it = Behaviours().find(hwnd);
  if (it != Behaviours().end()) {
    LRESULT result = 0;
    Behaviour copy = it->second;
    if (copy(hwnd, msg, wParam, lParam, &result)) return result;
  }
  if (msg == WM_NCDESTROY) Behaviours().erase(hwnd);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterRecorderClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecorderProc;
  wc.lpszClassName = u"Recorder";
  RegisterClassExW(&wc);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = u"RecorderDbl";
  RegisterClassExW(&wc);
}

HWND MakeWindow(const std::string& name, DWORD style, int x, int y, int w, int h, HWND parent,
                int id, DWORD exStyle, const char16_t* cls) {
  RegisterRecorderClasses();
  // The name is given before creation, so the creation messages carry it.
  struct Namer {
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
      if (code == HCBT_CREATEWND && Pending() != nullptr) {
        MessageLog::Get().Name(reinterpret_cast<HWND>(wParam), *Pending());
        Pending() = nullptr;
      }
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static const std::string*& Pending() {
      static const std::string* pending = nullptr;
      return pending;
    }
  };
  Namer::Pending() = &name;
  HHOOK hook = SetWindowsHookExW(WH_CBT, Namer::Hook, nullptr, GetCurrentThreadId());
  HWND hwnd = CreateWindowExW(exStyle, cls, u"", style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  UnhookWindowsHookEx(hook);
  Namer::Pending() = nullptr;
  return hwnd;
}

void UserTest::SetUp() {
  host.onScriptError = [](const std::string& message) { ADD_FAILURE() << message; };
  m_scoped = std::make_unique<platform::ScopedHost>(host);
  SetCursorPos(0, 0);
  Log().Clear();
}

void UserTest::TearDown() {
  // Every window a test leaves is destroyed, so the next test starts from an empty desktop.
  while (HWND top = GetTopWindow(nullptr)) DestroyWindow(top);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  EXPECT_EQ(host.PendingSteps(), 0u) << "script steps left unrun";
  m_scoped.reset();
}

int UserTest::RunLoop() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return static_cast<int>(m.wParam);
}

int UserTest::RunScript() {
  host.Then([] { PostQuitMessage(0); });
  return RunLoop();
}

void UserTest::Drain() {
  MSG m;
  int guard = 0;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE) && ++guard < 10000) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace user_test
