// The cost of one Snapwake probe against the control-driver simulator, as the popup pays it
// every 700 ms: a test open and close, the device walk over the machine's ACPI devices, the
// printed device type, the session's open, one status request and the close. The machine lists
// 10, 25, 100 or 1000 ACPI devices, unchanged between probes, as a notebook's sysfs does.
// Reported as a ratio of medians to one bare status request on a device that is already open
// (the round trip through the simulator's socket), and as the fraction of one core the probe
// takes at its 700 ms period.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "acpi/acpi_access.h"
#include "bench_ratio.h"
#include "harness/machine/sim_instance.h"
#include "linux/host.h"
#include "platform/scripted_host.h"
#include "popup/SnapwakeProbe.h"

namespace {

constexpr double kProbePeriodSeconds = 0.7;

// A machine folder with `count` ACPI devices, the WMI-mapped utility device among them, named
// as a notebook's sysfs names them.
void WriteMachine(const harness::TempDir& machine, int count) {
  const char* plain[] = {"ACPI0003", "ACPI000C", "LNXCPU",  "LNXPWRBN", "LNXSYSTM", "PNP0A08",
                         "PNP0C09",  "PNP0C0A",  "PNP0C0C", "PNP0C0D",  "PNP0C0E",  "PNP0C14"};
  machine.Write("sys/bus/acpi/devices/PNP0C14:ff/hid", "PNP0C14\n");
  machine.Write("sys/bus/acpi/devices/PNP0C14:ff/uid", "QVN\n");
  for (int i = 1; i < count; ++i) {
    const char* hid = plain[static_cast<std::size_t>(i) % std::size(plain)];
    char name[32];
    std::snprintf(name, sizeof name, "%s:%02x", hid, i / static_cast<int>(std::size(plain)));
    const std::string dir = std::string("sys/bus/acpi/devices/") + name;
    machine.Write(dir + "/hid", std::string(hid) + "\n");
    if (i % 3 == 0) machine.Write(dir + "/uid", std::to_string(i) + "\n");
  }
}

// Sends standard output to /dev/null for a scope: the probe's printed line is part of its cost,
// but not of the report.
class QuietStdout {
 public:
  QuietStdout() : m_saved(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(m_saved, STDOUT_FILENO);
    close(m_saved);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int m_saved;
};

void BM_ProbeSnapwake(benchmark::State& state) {
  harness::SimInstance sim;
  if (sim.Started().exitCode != 0) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  harness::TempDir machine;
  WriteMachine(machine, static_cast<int>(state.range(0)));
  setenv("PLATFORM_ROOT", machine.Path().c_str(), 1);
  setenv("PLATFORM_DEVICE_DIR", sim.DeviceDir().c_str(), 1);
  platform::LinuxHost host;
  platform::ScopedHost scope(host);
  AcpiSetDeviceTypeReport(TRUE);  // as in Quillon

  DWORD error = 0;
  std::unique_ptr<platform::DeviceEndpoint> device = host.OpenDevice(u"QVNACPI", &error);
  if (device == nullptr) {
    state.SkipWithError("the simulator's device cannot be opened");
    return;
  }
  const BYTE request[] = {0x44, 0x53, 0x54, 0x53, 4, 0, 0, 0, 0x31, 0, 0x12, 0};
  BYTE answer[kWmiOutputSize];
  DWORD returned = 0;

  bench::RatioSamples samples;
  INT snapwake = 0;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      const auto t0 = bench::Clock::now();
      snapwake = ProbeSnapwake();
      const auto t1 = bench::Clock::now();
      device->Control(kIoctlWmiCall, request, sizeof request, answer, sizeof answer, &returned,
                      &error);
      const auto t2 = bench::Clock::now();
      samples.Add(bench::Seconds(t0, t1), bench::Seconds(t1, t2));
      state.SetIterationTime(bench::Seconds(t0, t1));
    }
  }
  device.reset();
  unsetenv("PLATFORM_ROOT");
  unsetenv("PLATFORM_DEVICE_DIR");
  if (snapwake != 1) state.SkipWithError("the probe did not see Snapwake on");
  state.counters["core_fraction_at_700ms"] = samples.MedianMeasured() / kProbePeriodSeconds;
  samples.Report(state, "ratio_to_round_trip");
}
BENCHMARK(BM_ProbeSnapwake)->Arg(10)->Arg(25)->Arg(100)->Arg(1000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
