// What a navigation key's repaint costs the popup on a real X server: the popup open in this
// process on a private Xvfb (the X11 display, the scripted host's clock and machine otherwise),
// HighlightChoice moving between two buttons, then the paints it asks for and their present to
// the server, as the message loop does before it waits. Reported per key and as a ratio to a
// memcpy of the two faces that change (2 x 178 x 66 x 4 bytes), timed in the same iteration.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_ratio.h"
#include "display/choose.h"
#include "harness/x/xvfb_server.h"
#include "platform/mfc.h"
#include "platform/scripted_host.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"
#include "run_queue.h"

namespace {

// The scripted host with its windows on an X server instead of the headless screen.
class HostOnX : public platform::ScriptedHost {
 public:
  explicit HostOnX(std::unique_ptr<platform::Display> screen) : m_screen(std::move(screen)) {}
  platform::Display& Screen() override { return *m_screen; }

 private:
  std::unique_ptr<platform::Display> m_screen;
};

void BM_HighlightChoiceOnX(benchmark::State& state) {
  harness::XvfbServer server({.width = 1280, .height = 1024});
  std::unique_ptr<platform::Display> screen =
      server.Display().empty() ? nullptr : platform::OpenServerDisplay(server.Display().c_str());
  if (screen == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  HostOnX host(std::move(screen));
  platform::ScopedHost scope(host);
  bench::PopupProgram program(u"bench_x11_keys");
  CBkDlg popup;
  popup.Create(CBkDlg::kTemplateId);
  popup.ShowWindow(SW_SHOW);
  bench::RunQueueAndPresent();
  bench::HighlightChoiceAgainstFacesCopy(state, popup);
  popup.DestroyWindow();
}
BENCHMARK(BM_HighlightChoiceOnX)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
