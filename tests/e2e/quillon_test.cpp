// Quillon as a whole process on a fake machine against the control-driver simulator. Without a
// display the console is not interactive: the popup prints its device-type line, reports the
// preselected action of the power-button policy and ends. While one popup is open (a display
// named, so it waits for the user), a second copy ends at once; after the first has gone, a new
// copy shows the popup again, also after one that ended through its action. With logind on the
// bus (the tests' private bus and fake logind), its power key and lock decide.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "../platform/child_process.h"
#include "fake_logind.h"
#include "private_bus.h"
#include "run_program.h"
#include "sim_instance.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using testsupport::ChildProcess;
using testsupport::ProgramResult;
using testsupport::SimInstance;
using testsupport::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class QuillonProcess : public ::testing::Test {
 protected:
  QuillonProcess() {
    // A machine on mains whose power key hibernates, with the WMI-mapped utility device and an
    // active local session.
    machine.Write("sys/bus/acpi/devices/PNP0C14:00/hid", "PNP0C14\n");
    machine.Write("sys/bus/acpi/devices/PNP0C14:00/uid", "QVN\n");
    machine.Write("sys/class/power_supply/AC/type", "Mains\n");
    machine.Write("sys/class/power_supply/AC/online", "1\n");
    machine.Write("etc/systemd/logind.conf", "[Login]\nHandlePowerKey=hibernate\n");
    // The process's own log-on session, local and in the foreground of its seat.
    machine.Write("proc/self/sessionid", "7");
    machine.Write("run/systemd/sessions/7", "STATE=active\nREMOTE=no\n");
    runtime.Write(".keep", "");
  }

  // The environment of a copy: this fake machine, the simulator's devices, a private session
  // folder for the named mutex, and a display or none. Power actions are only reported.
  std::map<std::string, std::string> Environment(bool display) const {
    return {{"PLATFORM_ROOT", machine.Path().string()},
            {"PLATFORM_DEVICE_DIR", sim.DeviceDir().string()},
            {"XDG_RUNTIME_DIR", runtime.Path().string()},
            {"PLATFORM_REAL_POWER_ACTIONS", ""},
            {"WAYLAND_DISPLAY", ""},
            {"DISPLAY", display ? ":97" : ""}};
  }

  void SetUp() override {
    if (std::string(QUILLON_PATH).empty()) GTEST_SKIP() << "quillon is not built";
  }

  ProgramResult RunQuillon(bool display) const {
    return testsupport::RunProgram({QUILLON_PATH}, Environment(display));
  }

  SimInstance sim;
  TempDir machine;
  TempDir runtime;
};

TEST_F(QuillonProcess, WithoutADisplayCarriesOutThePowerKeyActionAtOnce) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  const ProgramResult r = RunQuillon(false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(1, 0, 0)"));
}

TEST_F(QuillonProcess, ASecondCopyEndsAtOnceWhileThePopupIsOpenAndANewOneShowsAfterIt) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  ChildProcess first(QUILLON_PATH, "", Environment(true));
  ASSERT_TRUE(first.Started());
  // The option dialog's first Snapwake probe: the popup holds the mutex and waits.
  ASSERT_EQ(first.ReadLine(), "ACPI Device Type: 2");

  const ProgramResult second = RunQuillon(true);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_THAT(Lines(second.err), Not(Contains("SetSuspendState(1, 0, 0)")));
  // The open popup goes on polling.
  EXPECT_EQ(first.ReadLine(), "ACPI Device Type: 2");

  first.Kill(SIGKILL);
  first.Wait();
  const ProgramResult third = RunQuillon(false);
  EXPECT_EQ(third.exitCode, 0);
  EXPECT_EQ(third.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(third.err), Contains("SetSuspendState(1, 0, 0)"));
}

TEST_F(QuillonProcess, ACopyAfterOneThatEndedThroughItsActionShowsAgain) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  // Without a display the first copy carries out the preselected choice and ends normally.
  const ProgramResult first = RunQuillon(false);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_THAT(Lines(first.err), Contains("SetSuspendState(1, 0, 0)"));

  // The next one, with a display, shows the popup and stays: it polls Snapwake while it waits.
  ChildProcess second(QUILLON_PATH, "", Environment(true));
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.ReadLine(), "ACPI Device Type: 2");
  EXPECT_EQ(second.ReadLine(), "ACPI Device Type: 2");
}

TEST_F(QuillonProcess, ALockedSessionWithADisplayGetsLogindsPowerKeyActionAtOnce) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  testsupport::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  testsupport::FakeLogind logind(bus.Address());
  ASSERT_TRUE(logind.Serving()) << logind.Error();
  testsupport::FakeLogindState state;
  state.handlePowerKey = "suspend";  // the files say hibernate
  state.session->id = "7";
  state.session->lockedHint = true;
  logind.Set(state);

  auto env = Environment(true);
  env["PLATFORM_SYSTEM_BUS"] = bus.Address();
  const ProgramResult r = testsupport::RunProgram({QUILLON_PATH}, env);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(0, 0, 0)"));
}

}  // namespace
