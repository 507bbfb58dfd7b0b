// What the benchmarks that drive an open popup share: the program around it, and running the
// thread's queue as the modal loop does, then presenting what was painted, as the loop does
// before it waits.
#pragma once

#include "bench_ratio.h"
#include "platform/gdiplus.h"
#include "platform/mfc.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"
#include "user/windows.h"

namespace bench {

// The program a benchmark opens the popup in: its application object, with the program's
// resources, and GDI+ started for as long as it lives.
class PopupProgram {
 public:
  explicit PopupProgram(const char16_t* name) : m_app(name) {
    m_app.m_hInstance = platform::ProgramModuleHandle();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
  }
  ~PopupProgram() { Gdiplus::GdiplusShutdown(m_token); }
  PopupProgram(const PopupProgram&) = delete;
  PopupProgram& operator=(const PopupProgram&) = delete;

 private:
  CWinApp m_app;
  ULONG_PTR m_token = 0;
};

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

// Moves the open popup's choice between Sleep and Hibernate, each move run through the queue and
// presented, against a copy of the two faces it repaints.
inline void HighlightChoiceAgainstFacesCopy(benchmark::State& state, CBkDlg& popup) {
  auto* dialog = static_cast<CFDlg*>(popup.m_foreground);
  MenuChoice choice = kChoiceSleep;
  RatioToCopy(
      state, 2u * 178u * 66u * 4u,
      [&] {
        choice = choice == kChoiceSleep ? kChoiceHibernate : kChoiceSleep;
        dialog->HighlightChoice(choice);
        RunQueueAndPresent();
      },
      "ratio_to_faces_copy");
}

}  // namespace bench
