// The whole Quillon process on the sample machine (demo/machine: on mains, power key set to
// suspend) without a display, with the control-driver simulator serving the Snapwake status:
// started, run to its end (the console is not interactive, so it reports the preselected action
// at once) and waited for. As a ratio of medians to starting and waiting for a hello world
// linked with the same libraries, in the same iterations; also Quillon's peak resident set.
// Power actions are only reported: PLATFORM_REAL_POWER_ACTIONS is removed from the children's
// environment.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "harness/machine/sim_instance.h"
#include "quillon_environment.h"

namespace {

struct Run {
  bool ok = false;
  double seconds = 0;
  long peakRssKb = 0;
};

// Starts `program` with its output to /dev/null and waits for it.
Run RunProgram(const char* program, std::vector<char*>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), nullptr};
  Run run;
  const auto t0 = bench::Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, env.data()) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakRssKb = usage.ru_maxrss;
    }
  }
  run.seconds = bench::Seconds(t0, bench::Clock::now());
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

void BM_QuillonProcess(benchmark::State& state) {
  harness::SimInstance sim;
  if (sim.Started().exitCode != 0) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  harness::TempDir runtime;
  std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
  std::vector<std::string> envText =
      bench::QuillonEnvironment(sim.DeviceDir().string(), runtime.Path().string(), "");
  std::vector<char*> env;
  for (std::string& e : envText) env.push_back(e.data());
  env.push_back(nullptr);

  bench::RatioSamples samples;
  long peakRssKb = 0;
  bool ok = true;
  for (auto _ : state) {
    const Run quillon = RunProgram(QUILLON_PATH, env);
    const Run hello = RunProgram(HELLO_PATH, env);
    ok = ok && quillon.ok && hello.ok;
    peakRssKb = std::max(peakRssKb, quillon.peakRssKb);
    samples.Add(quillon.seconds, hello.seconds);
    state.SetIterationTime(quillon.seconds);
  }
  if (!ok) state.SkipWithError("quillon or the hello world did not end with status 0");
  state.counters["quillon_peak_rss_mb"] = static_cast<double>(peakRssKb) / 1024.0;
  samples.Report(state, "ratio_to_hello");
}
BENCHMARK(BM_QuillonProcess)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
