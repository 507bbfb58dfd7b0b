// Ferrule as a whole process on a fake machine: the one "DEVS" request it sends to the
// simulated control driver on a WMI-mapped device, and nothing on any other machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness/machine/sim_instance.h"
#include "harness/process/run_program.h"

namespace {

using harness::ProgramResult;
using harness::SimInstance;
using harness::TempDir;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

struct AcpiEntry {
  const char* folder;  // the kernel's name for the device under sys/bus/acpi/devices
  const char* hid;
  const char* uid;  // null: no uid file
};

// A machine folder for PLATFORM_ROOT with these ACPI devices.
void WriteMachine(const TempDir& root, std::initializer_list<AcpiEntry> devices) {
  root.Write("sys/bus/acpi/devices/.keep", "");
  std::filesystem::remove(root.Path() / "sys/bus/acpi/devices/.keep");
  for (const AcpiEntry& d : devices) {
    std::filesystem::path dir = std::filesystem::path("sys/bus/acpi/devices") / d.folder;
    root.Write(dir / "hid", std::string(d.hid) + "\n");
    if (d.uid != nullptr) root.Write(dir / "uid", std::string(d.uid) + "\n");
  }
}

ProgramResult RunFerrule(const TempDir& machine, const std::filesystem::path& deviceDir) {
  return harness::RunProgram({FERRULE_PATH}, {{"PLATFORM_ROOT", machine.Path().string()},
                                              {"PLATFORM_DEVICE_DIR", deviceDir.string()}});
}

// Ferrule shows nothing: no output and no error output.
void ExpectSilentNormalEnd(const ProgramResult& r) {
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(Ferrule, OnAWmiMappedDeviceSendsExactlyOneDevsRequestAndClosesTheDevice) {
  SimInstance sim;
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  TempDir machine;
  WriteMachine(machine, {{"PNP0A08:00", "PNP0A08", nullptr},
                         {"PNP0C14:00", "PNP0C14", "QVN"},
                         {"PNP0C0C:00", "PNP0C0C", nullptr}});
  ExpectSilentNormalEnd(RunFerrule(machine, sim.DeviceDir()));

  EXPECT_THAT(sim.RequestLinesWhenIdle(),
              ElementsAre("request code=0x0022240c in=16 out=1024: "
                          "44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00",
                          "answer error=0 returned=4: 01 00 00 00"));
  std::vector<std::string> log = sim.LogLinesWhenIdle();
  EXPECT_THAT(log, Contains("open #1"));
  // Closed by the program: a handle still open at its end would show as lost.
  EXPECT_THAT(log, Contains("close #1"));
  EXPECT_THAT(log, Not(Contains("lost #1")));
}

TEST(Ferrule, SendsNothingWithoutAWmiMappedDevice) {
  const struct {
    const char* what;
    std::initializer_list<AcpiEntry> devices;
  } cases[] = {
      {"legacy device", {{"QVN0100:00", "QVN0100", nullptr}}},
      {"no matching device", {{"PNP0C14:00", "PNP0C14", "WMI1"}}},
      {"no ACPI devices", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstance sim;
    ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
    TempDir machine;
    WriteMachine(machine, c.devices);
    ExpectSilentNormalEnd(RunFerrule(machine, sim.DeviceDir()));
    EXPECT_THAT(sim.RequestLinesWhenIdle(), IsEmpty());
    // The device is still opened and closed: the kind decides only whether the call is sent.
    EXPECT_THAT(sim.LogLinesWhenIdle(), Contains("close #1"));
  }
}

TEST(Ferrule, WithoutTheDriverEndsNormallyAndSilently) {
  TempDir machine;
  WriteMachine(machine, {{"PNP0C14:00", "PNP0C14", "QVN"}});
  ExpectSilentNormalEnd(RunFerrule(machine, machine.Path() / "no-devices-here"));
}

TEST(Ferrule, EndsSilentlyAsUsualWhenTheDriverHasStopped) {
  SimInstance sim;
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  ASSERT_GT(sim.Pid(), 0);
  TempDir machine;
  WriteMachine(machine, {{"PNP0C14:00", "PNP0C14", "QVN"}});
  ProgramResult r;
  {
    harness::StoppedSim stopped(sim.Pid());
    r = RunFerrule(machine, sim.DeviceDir());
  }
  ExpectSilentNormalEnd(r);
}

}  // namespace
