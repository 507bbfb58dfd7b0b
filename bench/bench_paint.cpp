// What the popup's painting costs once it is open, each as a ratio to a memcpy of the bytes the
// step writes, timed in the same iteration:
//  - RepaintLayered: the backdrop's picture drawn into a new 32-bit section and handed to
//    UpdateLayeredWindow (726 x 179 x 4 bytes), and at 200 % (192 dpi), where the picture is
//    drawn twice as large through the bicubic filter (1452 x 358 x 4 bytes);
//  - the four buttons' DrawItem with their captions, through WM_PAINT (4 x 178 x 66 x 4 bytes);
//  - one compose of the 1920 x 1080 headless screen with the popup on it;
//  - a navigation key's repaint on the headless screen: HighlightChoice moving between two
//    buttons, then the paints it asks for, up to the display's present; and the whole key
//    (Right, then Left) through the queue and the pre-translation that moves the focus (both
//    against 2 x 178 x 66 x 4 bytes: the two faces that change). bench_x11_keys measures the
//    same on an X server.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include "bench_ratio.h"
#include "platform/mfc.h"
#include "platform/scripted_host.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"
#include "run_queue.h"

namespace {

// Runs `measure` inside the open popup (on the scripted host at `dpi`, with the program's
// resources), then closes it.
void WithOpenPopup(benchmark::State& state, const std::function<void(CBkDlg&)>& measure,
                   UINT dpi = 96) {
  platform::ScriptedHost host;
  host.display.info.dpi = dpi;
  platform::ScopedHost scope(host);
  bench::PopupProgram program(u"bench_paint");
  {
    CBkDlg popup;
    host.Then([&] {
      measure(popup);
      popup.PostMessage(WM_CLOSE);
    });
    popup.DoModal();
  }
  if (!host.scriptErrors.empty()) state.SkipWithError(host.scriptErrors.front().c_str());
}

void BM_RepaintLayered(benchmark::State& state) {
  WithOpenPopup(state, [&](CBkDlg& popup) {
    bench::RatioToCopy(
        state, 726u * 179u * 4u, [&] { popup.RepaintLayered(); }, "ratio_to_frame_copy");
  });
}
BENCHMARK(BM_RepaintLayered)->UseManualTime();

void BM_RepaintLayeredAt200Percent(benchmark::State& state) {
  WithOpenPopup(
      state,
      [&](CBkDlg& popup) {
        bench::RatioToCopy(
            state, 1452u * 358u * 4u, [&] { popup.RepaintLayered(); }, "ratio_to_frame_copy");
      },
      192);
}
BENCHMARK(BM_RepaintLayeredAt200Percent)->UseManualTime();

void BM_DrawFourButtons(benchmark::State& state) {
  WithOpenPopup(state, [&](CBkDlg& popup) {
    auto* dialog = static_cast<CFDlg*>(popup.m_foreground);
    const HWND buttons[] = {dialog->m_btnSleep.m_hWnd, dialog->m_btnHibernate.m_hWnd,
                            dialog->m_btnShutDown.m_hWnd, dialog->m_btnDoNothing.m_hWnd};
    bench::RatioToCopy(
        state, 4u * 178u * 66u * 4u,
        [&] {
          for (HWND b : buttons)
            ::RedrawWindow(b, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        },
        "ratio_to_faces_copy");
  });
}
BENCHMARK(BM_DrawFourButtons)->UseManualTime();

void BM_ComposeScreen(benchmark::State& state) {
  WithOpenPopup(state, [&](CBkDlg&) {
    platform::Frame frame;
    bench::RatioToCopy(
        state, 1920u * 1080u * 4u, [&] { platform::CaptureScreen(&frame); },
        "ratio_to_screen_copy");
  });
}
BENCHMARK(BM_ComposeScreen)->UseManualTime();

void BM_HighlightChoice(benchmark::State& state) {
  WithOpenPopup(state,
                [&](CBkDlg& popup) { bench::HighlightChoiceAgainstFacesCopy(state, popup); });
}
BENCHMARK(BM_HighlightChoice)->UseManualTime();

void BM_NavigationKey(benchmark::State& state) {
  WithOpenPopup(state, [&](CBkDlg&) {
    bool right = true;
    bench::RatioToCopy(
        state, 2u * 178u * 66u * 4u,
        [&] {
          const WPARAM key = right ? VK_RIGHT : VK_LEFT;
          right = !right;
          ::PostMessageW(::GetFocus(), WM_KEYDOWN, key, 1);
          ::PostMessageW(::GetFocus(), WM_KEYUP, key, 1 | (3u << 30));
          bench::RunQueueAndPresent();
        },
        "ratio_to_faces_copy");
  });
}
BENCHMARK(BM_NavigationKey)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
