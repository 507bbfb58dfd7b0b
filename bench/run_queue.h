// What the benchmarks that drive an open popup share: running the thread's queue as the modal
// loop does, then presenting what was painted, as the loop does before it waits.
#pragma once

#include "platform/mfc.h"
#include "user/windows.h"

namespace bench {

// Pre-translation first, then dispatch, until the queue is empty (the paints come last); then
// the present.
inline void RunQueueAndPresent() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  platform::user::PresentPending();
}

}  // namespace bench
