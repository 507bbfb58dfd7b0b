// Quillon's popup on a real X server against a peer, side by side: on a private Xvfb, without
// or with the compositing manager xcompmgr, the time from starting the program to the first
// map of its window and to the first frame of it on the screen, for `quillon` (the sample
// machine with the control-driver simulator, Snapwake on), for the floor `x11_floor` (the least
// X client that shows a picture of the popup's size) and for `lxsession-logout` (the LXDE
// logout dialog, a GTK program) in turns on the same server; medians and their ratios, and the
// programs' peak resident sets. A second benchmark keeps one popup shown and idle and reports
// the processor time it takes meanwhile (its 700 ms Snapwake probe included) and its peak
// resident set; the idle span is --idle_seconds (1 by default, so a quick run stays quick).
// Power actions are only reported: PLATFORM_REAL_POWER_ACTIONS is removed from the children's
// environment, and no key reaches either program.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "harness/machine/sim_instance.h"
#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"
#include "harness/x/compositor.h"
#include "harness/x/window_watch.h"
#include "harness/x/x_connection.h"
#include "harness/x/xvfb_server.h"
#include "process_stats.h"
#include "quillon_environment.h"

namespace {

// How long the server and the compositing manager may take to start.
constexpr auto kStartDeadline = std::chrono::seconds(10);
constexpr auto kShowDeadline = std::chrono::seconds(10);
constexpr const char* kPeer = "lxsession-logout";
double g_idleSeconds = 1.0;

// One start of a program up to its first drawn frame.
struct Showing {
  double mappedSeconds = 0;
  double drawnSeconds = 0;
  long peakResidentKb = 0;
};

// What every benchmark of this file needs: the server, the watch on it, the simulator and
// quillon's environment; `Error()` says what is missing.
class Stage {
 public:
  explicit Stage(bool compositor) {
    std::filesystem::permissions(m_runtime.Path(), std::filesystem::perms::owner_all);
    m_error = StartScreen(compositor);
    if (m_error.empty() && m_sim.Started().exitCode != 0) m_error = "the simulator did not start";
    if (m_error.empty()) {
      m_watch.emplace(m_x.Get());
      m_error = m_watch->Error();
    }
    if (m_error.empty()) {
      m_quillonEnv = bench::QuillonEnvironment(m_sim.DeviceDir().string(),
                                               m_runtime.Path().string(), m_server.Display());
    }
  }

  const std::string& Error() const { return m_error; }
  const std::vector<std::string>& QuillonEnv() const { return m_quillonEnv; }
  // The peer's environment: quillon's, and GTK's accessibility bridge off, as it finds no
  // accessibility bus here and would only spend its start looking for one.
  std::vector<std::string> PeerEnv() const {
    std::vector<std::string> env = m_quillonEnv;
    env.push_back("NO_AT_BRIDGE=1");
    return env;
  }

  // Starts the program and waits until its window is drawn; with `keep`, the shown program
  // is handed over instead of ended.
  std::optional<Showing> Show(const std::string& program, const std::vector<std::string>& env,
                              std::string& why,
                              std::unique_ptr<harness::ChildProcess>* keep = nullptr) {
    const std::string name = std::filesystem::path(program).filename().string();
    auto child = std::make_unique<harness::ChildProcess>(std::vector<std::string>{program}, env,
                                                         harness::kQuiet);
    if (!child->Started()) {
      why = name + " did not start";
      return std::nullopt;
    }
    const auto shown = m_watch->WaitUntilDrawn(child->Pid(), child->PidFd(),
                                               harness::Clock::now() + kShowDeadline, why);
    if (!shown) {
      why = name + ": " + why;
      return std::nullopt;
    }
    Showing showing{bench::Seconds(child->StartTime(), shown->mapped),
                    bench::Seconds(child->StartTime(), shown->drawn),
                    bench::PeakResidentKb(child->Pid())};
    if (keep != nullptr) *keep = std::move(child);
    return showing;
  }

 private:
  // The connection to the server and, when asked for, the compositing manager on it; empty
  // when they are there, otherwise why not.
  std::string StartScreen(bool compositor) {
    if (m_server.Display().empty()) return m_server.Error();
    if (m_x.Get() == nullptr) return "no connection to Xvfb";
    if (!compositor) return {};
    std::string why;
    m_compositor = harness::StartCompositor(
        m_x.Get(), harness::EnvironmentWith({{"DISPLAY", m_server.Display()}}),
        harness::Clock::now() + kStartDeadline, why);
    return why;
  }

  // A black desktop, so that a window's first frame stands out from it; 96 dpi, where the
  // popup is drawn at its picture's own size, as the floor's window is.
  harness::XvfbServer m_server{{.width = 1280,
                                .height = 1024,
                                .blackBackground = true,
                                .dpi = 96,
                                .startDeadline = kStartDeadline}};
  harness::XConnection m_x{m_server.Display()};
  std::unique_ptr<harness::ChildProcess> m_compositor;
  harness::SimInstance m_sim;
  harness::TempDir m_runtime;
  std::optional<harness::WindowWatch> m_watch;
  std::vector<std::string> m_quillonEnv;
  std::string m_error;
};

void BM_ShownAgainstPeer(benchmark::State& state) {
  Stage stage(state.range(0) != 0);
  const std::string peer = harness::FindInPath(kPeer);
  if (!stage.Error().empty() || peer.empty()) {
    state.SkipWithError(stage.Error().empty() ? "lxsession-logout is not installed"
                                              : stage.Error().c_str());
    return;
  }
  const std::vector<std::string> peerEnv = stage.PeerEnv();
  bench::RatioSamples mapped;
  bench::RatioSamples drawn;
  bench::RatioSamples drawnToFloor;
  long quillonPeakKb = 0;
  long peerPeakKb = 0;
  long floorPeakKb = 0;
  for (auto _ : state) {
    std::string why;
    const auto quillon = stage.Show(QUILLON_PATH, stage.QuillonEnv(), why);
    const auto least = quillon ? stage.Show(FLOOR_PATH, stage.QuillonEnv(), why) : std::nullopt;
    const auto other = least ? stage.Show(peer, peerEnv, why) : std::nullopt;
    if (!quillon || !least || !other) {
      state.SkipWithError(why.c_str());
      break;
    }
    mapped.Add(quillon->mappedSeconds, other->mappedSeconds);
    drawn.Add(quillon->drawnSeconds, other->drawnSeconds);
    drawnToFloor.Add(quillon->drawnSeconds, least->drawnSeconds);
    quillonPeakKb = std::max(quillonPeakKb, quillon->peakResidentKb);
    peerPeakKb = std::max(peerPeakKb, other->peakResidentKb);
    floorPeakKb = std::max(floorPeakKb, least->peakResidentKb);
    state.SetIterationTime(quillon->drawnSeconds);
  }
  mapped.Report(state, "mapped_ratio_to_peer", "mapped_");
  drawn.Report(state, "drawn_ratio_to_peer", "drawn_");
  drawnToFloor.Report(state, "drawn_ratio_to_floor", "drawn_vs_floor_");
  state.counters["quillon_peak_rss_mb"] = static_cast<double>(quillonPeakKb) / 1024.0;
  state.counters["peer_peak_rss_mb"] = static_cast<double>(peerPeakKb) / 1024.0;
  state.counters["floor_peak_rss_mb"] = static_cast<double>(floorPeakKb) / 1024.0;
}
BENCHMARK(BM_ShownAgainstPeer)->ArgName("compositor")->Arg(0)->Arg(1)->UseManualTime();

void BM_ShownIdle(benchmark::State& state) {
  Stage stage(state.range(0) != 0);
  if (!stage.Error().empty()) {
    state.SkipWithError(stage.Error().c_str());
    return;
  }
  double cpuSeconds = 0;
  long peakKb = 0;
  for (auto _ : state) {
    std::string why;
    std::unique_ptr<harness::ChildProcess> popup;
    if (!stage.Show(QUILLON_PATH, stage.QuillonEnv(), why, &popup)) {
      state.SkipWithError(why.c_str());
      break;
    }
    const double before = bench::ProcessorSeconds(popup->Pid());
    const auto idleEnd =
        harness::Clock::now() + std::chrono::duration_cast<harness::Clock::duration>(
                                    std::chrono::duration<double>(g_idleSeconds));
    if (popup->WaitForExit(idleEnd)) {
      state.SkipWithError("quillon ended while it was shown");
      break;
    }
    cpuSeconds += bench::ProcessorSeconds(popup->Pid()) - before;
    peakKb = std::max(peakKb, bench::PeakResidentKb(popup->Pid()));
    state.SetIterationTime(g_idleSeconds);
  }
  const double idle = g_idleSeconds * static_cast<double>(state.iterations());
  state.counters["idle_seconds"] = g_idleSeconds;
  state.counters["idle_cpu_percent"] = idle > 0 ? 100.0 * cpuSeconds / idle : 0;
  state.counters["quillon_peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_ShownIdle)->ArgName("compositor")->Arg(0)->Arg(1)->UseManualTime();

}  // namespace

// Google Benchmark's options, and --idle_seconds=N for the idle span of BM_ShownIdle.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  constexpr const char* kIdleOption = "--idle_seconds=";
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kIdleOption, std::strlen(kIdleOption)) == 0) {
      g_idleSeconds = std::strtod(argv[i] + std::strlen(kIdleOption), nullptr);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!(g_idleSeconds > 0)) {
    std::fprintf(stderr, "%s: --idle_seconds wants a positive number of seconds\n", argv[0]);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
