// Hooks: the WH_CBT chain of the thread, newest first. The window system calls it with
// HCBT_CREATEWND before a new window's first message and with HCBT_DESTROYWND before a window
// is destroyed; a nonzero answer vetoes either.
#include <algorithm>
#include <vector>

#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
};

std::vector<Hook>& Chain() {
  static std::vector<Hook> chain;
  return chain;
}

ULONG_PTR g_nextHook = 0x20000;

// The hook being called, innermost last: CallNextHookEx continues from it. As on the
// platform, the hook handle given to CallNextHookEx is not what decides the next hook.
std::vector<std::size_t>& Calling() {
  static std::vector<std::size_t> calling;
  return calling;
}

LRESULT CallFrom(std::size_t index, int kind, int code, WPARAM wParam, LPARAM lParam) {
  std::vector<Hook>& chain = Chain();
  for (std::size_t i = index; i < chain.size(); ++i) {
    if (chain[i].kind != kind) continue;
    HOOKPROC proc = chain[i].proc;
    Calling().push_back(i);
    LRESULT r = proc(code, wParam, lParam);
    Calling().pop_back();
    return r;
  }
  return 0;
}

}  // namespace

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  return CallFrom(0, WH_CBT, code, wParam, lParam);
}

}  // namespace platform::user

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_CBT || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK handle = reinterpret_cast<HHOOK>(platform::user::g_nextHook);
  platform::user::g_nextHook += 4;
  auto& chain = platform::user::Chain();
  chain.insert(chain.begin(), platform::user::Hook{handle, idHook, proc});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& chain = platform::user::Chain();
  auto it = std::find_if(chain.begin(), chain.end(),
                         [hook](const platform::user::Hook& h) { return h.handle == hook; });
  if (it == chain.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // Hooks being called keep their place in the chain when an earlier one goes.
  std::size_t index = static_cast<std::size_t>(it - chain.begin());
  for (std::size_t& c : platform::user::Calling()) {
    if (c >= index && c > 0) --c;
  }
  chain.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
  auto& calling = platform::user::Calling();
  if (calling.empty()) return 0;
  auto& chain = platform::user::Chain();
  std::size_t current = calling.back();
  // A hook removed while it runs leaves its successor at its own index.
  int kind = current < chain.size() ? chain[current].kind : WH_CBT;
  return platform::user::CallFrom(current + 1, kind, code, wParam, lParam);
}
