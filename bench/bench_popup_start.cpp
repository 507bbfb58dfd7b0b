// The popup's start on the headless display: from constructing the backdrop to the end of its
// initialisation (backdrop created, option dialog initialised with its labels, layout,
// preselection, Snapwake probe and timers, backdrop composed and topmost), as a ratio to
// constructing, running and destroying one empty modal dialog in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/mfc.h"
#include "platform/scripted_host.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

// Template 103 holds no controls: the plainest modal dialog of the program.
constexpr UINT kEmptyDialogTemplate = 103;

void BM_PopupStart(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);

  double startSeconds = 0;
  double baselineSeconds = 0;
  bool reachedIdle = true;
  for (auto _ : state) {
    // The popup: its first idle moment is the end of its initialisation.
    Clock::time_point initialised{};
    CBkDlg* running = nullptr;
    host.Then([&] {
      initialised = Clock::now();
      if (running != nullptr) running->PostMessage(WM_CLOSE);
    });
    const auto t0 = Clock::now();
    {
      CBkDlg popup;
      running = &popup;
      popup.DoModal();
      reachedIdle = reachedIdle && initialised != Clock::time_point{};
    }
    const double start = std::chrono::duration<double>(initialised - t0).count();

    // The baseline: one empty modal dialog, ended at its first idle moment.
    CDialog* baselineDialog = nullptr;
    host.Then([&] { baselineDialog->PostMessage(WM_CLOSE); });
    const auto t1 = Clock::now();
    {
      CDialog empty(kEmptyDialogTemplate);
      baselineDialog = &empty;
      empty.DoModal();
    }
    const auto t2 = Clock::now();

    startSeconds += start;
    baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(start);
  }
  Gdiplus::GdiplusShutdown(token);
  if (!reachedIdle || !host.scriptErrors.empty()) state.SkipWithError("the popup did not start");
  state.counters["ratio_to_empty_dialog"] =
      baselineSeconds > 0 ? startSeconds / baselineSeconds : 0;
}
BENCHMARK(BM_PopupStart)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
