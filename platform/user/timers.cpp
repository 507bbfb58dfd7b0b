// Window timers on the host's clock. A timer that is due produces one WM_TIMER when the queue
// has nothing else to give; retrieving it schedules the next one a full period later, so
// missed periods never pile up.
#include <algorithm>
#include <vector>

#include "platform/host.h"
#include "platform/kernel_handles.h"
#include "platform/win32.h"
#include "user/queue.h"
#include "user/windows.h"

namespace platform::user {
namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  std::uint64_t due;
  TIMERPROC proc;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> timers;
  return timers;
}

// Ids of timers without a window count down from here, clear of the small ids programs pick.
UINT_PTR g_nextThreadTimer = 0x7FFF;

// Periods below 10 ms and above about 24.8 days are brought into that range, as the platform
// does.
constexpr UINT kMinimumElapse = 10;
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

}  // namespace

std::optional<std::uint64_t> NextTimerDue() {
  std::optional<std::uint64_t> next;
  for (const Timer& t : Timers()) {
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

bool TakeTimerMessage(HWND hwnd, UINT min, UINT max, bool remove, MSG* out) {
  std::uint64_t now = CurrentHost().NowMs();
  Timer* best = nullptr;
  for (Timer& t : Timers()) {
    if (t.due > now) continue;
    MSG m{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, POINT{0, 0}};
    if (!PassesFilter(m, hwnd, min, max)) continue;
    if (best == nullptr || t.due < best->due) best = &t;
  }
  if (best == nullptr) return false;
  *out = MSG{best->hwnd,
             WM_TIMER,
             best->id,
             reinterpret_cast<LPARAM>(best->proc),
             static_cast<DWORD>(now),
             PointerPosition()};
  if (remove) best->due = now + best->elapse;
  return true;
}

bool IsTimerProcedure(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  for (const Timer& t : Timers()) {
    if (t.hwnd == hwnd && t.id == id && t.proc == proc) return true;
  }
  return false;
}

void KillWindowTimers(HWND hwnd) {
  auto& timers = Timers();
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

}  // namespace platform::user

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  using namespace platform::user;
  if (hwnd != nullptr && Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  elapse = std::clamp(elapse, kMinimumElapse, kMaximumElapse);
  std::uint64_t due = platform::CurrentHost().NowMs() + elapse;
  auto& timers = Timers();
  if (hwnd != nullptr) {
    for (Timer& t : timers) {
      if (t.hwnd == hwnd && t.id == id) {
        // Setting an existing timer again restarts it with the new period.
        t = Timer{hwnd, id, elapse, due, proc};
        return id;
      }
    }
    timers.push_back(Timer{hwnd, id, elapse, due, proc});
    // A window timer answers nonzero; an id of 0 is kept but reported as 1.
    return id != 0 ? id : 1;
  }
  if (id != 0) {
    for (Timer& t : timers) {
      if (t.hwnd == nullptr && t.id == id) {
        t = Timer{nullptr, id, elapse, due, proc};
        return id;
      }
    }
  }
  UINT_PTR newId = g_nextThreadTimer--;
  timers.push_back(Timer{nullptr, newId, elapse, due, proc});
  return newId;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = platform::user::Timers();
  auto it = std::find_if(timers.begin(), timers.end(), [&](const platform::user::Timer& t) {
    return t.hwnd == hwnd && t.id == id;
  });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
