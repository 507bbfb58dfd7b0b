// The process token: OpenProcessToken, LookupPrivilegeValueW and AdjustTokenPrivileges. Which
// privileges the token holds is a host fact; which of them are enabled is the process's own
// state, shared by every handle to its token.
#include <atomic>
#include <cstddef>
#include <string_view>

#include "advapi/token_state.h"
#include "kernel/case_fold.h"
#include "kernel/handle_table.h"
#include "kernel/utf.h"
#include "platform/advapi_token.h"
#include "platform/host.h"
#include "platform/kernel_handles.h"

namespace platform {
namespace {

// The platform's identifier of SeShutdownPrivilege.
constexpr LUID kShutdownLuid{19, 0};

std::atomic<bool> g_shutdownEnabled{false};

class TokenObject : public KernelObject {
 public:
  explicit TokenObject(DWORD access) : m_access(access) {}
  bool Allows(DWORD access) const { return (m_access & access) == access; }

 private:
  DWORD m_access;
};

bool IsShutdownLuid(const LUID& luid) {
  return luid.LowPart == kShutdownLuid.LowPart && luid.HighPart == kShutdownLuid.HighPart;
}

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

bool ShutdownPrivilegeEnabled() {
  return g_shutdownEnabled.load() && CurrentHost().HoldsShutdownPrivilege();
}

}  // namespace platform

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (TokenHandle == nullptr) return platform::Fail(ERROR_INVALID_PARAMETER);
  if (ProcessHandle != GetCurrentProcess()) return platform::Fail(ERROR_INVALID_HANDLE);
  *TokenHandle = platform::InsertHandle(std::make_unique<platform::TokenObject>(DesiredAccess));
  return TRUE;
}

BOOL LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid) {
  if (lpName == nullptr || lpLuid == nullptr) return platform::Fail(ERROR_INVALID_PARAMETER);
  // Only the local system's privileges are known.
  if (lpSystemName != nullptr && *lpSystemName != u'\0') {
    return platform::Fail(ERROR_NOT_SUPPORTED);
  }
  // Privilege names are looked up regardless of case.
  std::u16string_view name(lpName, platform::WideLength(lpName));
  if (!platform::EqualsIgnoringCase(name, SE_SHUTDOWN_NAME)) {
    return platform::Fail(ERROR_NO_SUCH_PRIVILEGE);
  }
  *lpLuid = platform::kShutdownLuid;
  return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges,
                           PTOKEN_PRIVILEGES NewState, DWORD BufferLength,
                           PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
  auto* token = platform::LookupHandleAs<platform::TokenObject>(TokenHandle);
  if (token == nullptr) return platform::Fail(ERROR_INVALID_HANDLE);
  DWORD needed = TOKEN_ADJUST_PRIVILEGES | (PreviousState != nullptr ? TOKEN_QUERY : 0);
  if (!token->Allows(needed)) return platform::Fail(ERROR_ACCESS_DENIED);
  if (!DisableAllPrivileges && NewState == nullptr) return platform::Fail(ERROR_INVALID_PARAMETER);
  if (PreviousState != nullptr && ReturnLength == nullptr) {
    return platform::Fail(ERROR_INVALID_PARAMETER);
  }

  const bool held = platform::CurrentHost().HoldsShutdownPrivilege();
  const bool wasEnabled = held && platform::g_shutdownEnabled.load();
  bool enable = wasEnabled;
  bool allAssigned = true;
  if (DisableAllPrivileges) {
    enable = false;
  } else {
    for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = NewState->Privileges[i];
      if (!held || !platform::IsShutdownLuid(entry.Luid)) {
        allAssigned = false;  // the token does not hold it
        continue;
      }
      enable = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
  }

  if (PreviousState != nullptr) {
    const DWORD changed = (held && enable != wasEnabled) ? 1 : 0;
    const DWORD size =
        static_cast<DWORD>(offsetof(TOKEN_PRIVILEGES, Privileges) +
                           (changed > 0 ? changed : 1) * sizeof(LUID_AND_ATTRIBUTES));
    *ReturnLength = size;
    // Nothing changes when the previous state does not fit.
    if (BufferLength < size) return platform::Fail(ERROR_INSUFFICIENT_BUFFER);
    PreviousState->PrivilegeCount = changed;
    if (changed > 0) {
      PreviousState->Privileges[0] = {platform::kShutdownLuid,
                                      wasEnabled ? SE_PRIVILEGE_ENABLED : DWORD{0}};
    }
  }
  if (held) platform::g_shutdownEnabled.store(enable);
  SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}
