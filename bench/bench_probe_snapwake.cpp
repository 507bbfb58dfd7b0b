// The cost of one Snapwake probe against the control-driver simulator, as the popup pays it
// every 700 ms: a test open and close, the device walk over the machine's ACPI devices, the
// printed device type, the session's open, one status request and the close. Reported as a
// ratio to one bare status request on a device that is already open (the round trip through the
// simulator's socket), and as the fraction of one core the probe takes at its 700 ms period.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "acpi/acpi_access.h"
#include "host/linux_host.h"
#include "platform/scripted_host.h"
#include "popup/SnapwakeProbe.h"
#include "sim_instance.h"

namespace {

constexpr double kProbePeriodSeconds = 0.7;

// A machine folder with a few ACPI devices, the WMI-mapped utility device among them, as a
// notebook's sysfs lists them.
void WriteMachine(const testsupport::TempDir& machine) {
  const char* plain[] = {"ACPI0003", "ACPI000C", "LNXCPU",  "LNXPWRBN", "LNXSYSTM", "PNP0A08",
                         "PNP0C09",  "PNP0C0A",  "PNP0C0C", "PNP0C0D",  "PNP0C0E",  "PNP0C14"};
  for (const char* hid : plain) {
    for (int i = 0; i < 2; ++i) {
      std::string dir = std::string("sys/bus/acpi/devices/") + hid + ":0" + std::to_string(i);
      machine.Write(dir + "/hid", std::string(hid) + "\n");
    }
  }
  machine.Write("sys/bus/acpi/devices/PNP0C14:05/hid", "PNP0C14\n");
  machine.Write("sys/bus/acpi/devices/PNP0C14:05/uid", "QVN\n");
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
  testsupport::SimInstance sim;
  if (sim.Started().exitCode != 0) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  testsupport::TempDir machine;
  WriteMachine(machine);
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

  double probeSeconds = 0;
  double roundTripSeconds = 0;
  INT snapwake = 0;
  {
    QuietStdout quiet;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
      auto t0 = Clock::now();
      snapwake = ProbeSnapwake();
      auto t1 = Clock::now();
      device->Control(kIoctlWmiCall, request, sizeof request, answer, sizeof answer, &returned,
                      &error);
      auto t2 = Clock::now();
      double probe = std::chrono::duration<double>(t1 - t0).count();
      probeSeconds += probe;
      roundTripSeconds += std::chrono::duration<double>(t2 - t1).count();
      state.SetIterationTime(probe);
    }
  }
  device.reset();
  unsetenv("PLATFORM_ROOT");
  unsetenv("PLATFORM_DEVICE_DIR");
  if (snapwake != 1) state.SkipWithError("the probe did not see Snapwake on");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ratio_to_round_trip"] =
      roundTripSeconds > 0 ? probeSeconds / roundTripSeconds : 0;
  state.counters["core_fraction_at_700ms"] =
      iterations > 0 ? probeSeconds / iterations / kProbePeriodSeconds : 0;
}
BENCHMARK(BM_ProbeSnapwake)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
