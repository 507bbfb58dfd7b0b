// Per-iteration samples of a measured step and of its baseline, both timed in the same
// iteration, reported as medians and as the ratio of the medians. Medians keep a stray slow
// iteration on a shared machine from moving the figure.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The processor time this thread has used, in seconds: unlike the wall clock, it does not grow
// while other programs hold the processor.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class RatioSamples {
 public:
  void Add(double measuredSeconds, double baselineSeconds) {
    m_measured.push_back(measuredSeconds);
    m_baseline.push_back(baselineSeconds);
  }

  // Counters: `ratioName` (median measured / median baseline) and both medians in
  // microseconds, their names starting with `prefix`.
  void Report(benchmark::State& state, const std::string& ratioName,
              const std::string& prefix = "") {
    const double measured = Median(m_measured);
    const double baseline = Median(m_baseline);
    state.counters[ratioName] = baseline > 0 ? measured / baseline : 0;
    state.counters[prefix + "median_us"] = measured * 1e6;
    state.counters[prefix + "baseline_median_us"] = baseline * 1e6;
  }

  double MedianMeasured() { return Median(m_measured); }

 private:
  static double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    auto middle = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
  }

  std::vector<double> m_measured;
  std::vector<double> m_baseline;
};

// Times `step` and a memcpy of `bytes` in each iteration and reports their ratio as `name`.
inline void RatioToCopy(benchmark::State& state, std::size_t bytes,
                        const std::function<void()>& step, const char* name) {
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  RatioSamples samples;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    step();
    const auto t1 = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    const auto t2 = Clock::now();
    samples.Add(Seconds(t0, t1), Seconds(t1, t2));
    state.SetIterationTime(Seconds(t0, t1));
  }
  samples.Report(state, name);
}

}  // namespace bench
