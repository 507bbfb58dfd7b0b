// The Snapwake probe against the control-driver simulator, through the Linux host on a fake
// machine folder: the status as the firmware holds it and as the simulator misreports it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>

#include "acpi/acpi_access.h"
#include "harness/machine/sim_instance.h"
#include "linux/host.h"
#include "platform/scripted_host.h"
#include "popup/SnapwakeProbe.h"

namespace {

using harness::SimInstance;
using harness::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sets an environment variable for the life of a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// A machine with one ACPI device and the simulator serving its control driver; the Linux host
// reads both.
class SnapwakeProbeOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err; }

  void UseDevice(const std::string& hid, const std::string& uid) {
    machine.Write("sys/bus/acpi/devices/" + hid + ":00/hid", hid + "\n");
    machine.Write("sys/bus/acpi/devices/" + hid + ":00/uid", uid + "\n");
  }

  INT Probe() {
    platform::LinuxHost host;
    platform::ScopedHost scope(host);
    ::testing::internal::CaptureStdout();
    INT answer = ProbeSnapwake();
    ::testing::internal::GetCapturedStdout();
    return answer;
  }

  SimInstance sim;
  TempDir machine;
  ScopedEnv root{"PLATFORM_ROOT", machine.Path().string()};
  ScopedEnv devices{"PLATFORM_DEVICE_DIR", sim.DeviceDir().string()};
};

const char kStatusRequest[] =
    "request code=0x0022240c in=12 out=1024: 44 53 54 53 04 00 00 00 31 00 12 00";

TEST_F(SnapwakeProbeOnSimulator, FollowsTheStatusAndReadsMisbehaviourAsOff) {
  UseDevice("PNP0C14", "QVN");
  const struct {
    std::vector<std::string> command;
    INT expected;
    const char* answer;
  } cases[] = {
      {{"status", "0x00120031", "1"}, 1, "answer error=0 returned=4: 01 00 00 00"},
      {{"status", "0x00120031", "2"}, 0, "answer error=0 returned=4: 02 00 00 00"},
      {{"status", "0x00120031", "0xFFFFFFFF"}, 1, "answer error=0 returned=4: ff ff ff ff"},
      {{"fail-next", "31"}, 0, "answer error=31 returned=0: "},
      {{"short-next", "2"}, 0, "answer error=0 returned=2: ff ff"},
  };
  std::vector<std::string> expectedLog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command[0] + " " + c.command[1]);
    ASSERT_EQ(sim.Sim(c.command).exitCode, 0);
    EXPECT_EQ(Probe(), c.expected);
    expectedLog.push_back(kStatusRequest);
    expectedLog.push_back(c.answer);
    EXPECT_EQ(sim.RequestLinesWhenIdle(), expectedLog);
    AcpiSession s{};
    AcpiGetState(&s.kind, &s.handle, &s.wow64, &s.lastError);
    EXPECT_EQ(s.handle, nullptr);
  }
  // Every open of every probe was closed by the probe: two per probe.
  std::vector<std::string> log = sim.LogLinesWhenIdle();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("close #", 0) == 0; }),
            10);
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("lost #", 0) == 0; }),
            0);
}

TEST_F(SnapwakeProbeOnSimulator, SendsNothingOnALegacyDevice) {
  UseDevice("QVN0100", "0");
  EXPECT_EQ(Probe(), 0);
  EXPECT_THAT(sim.RequestLinesWhenIdle(), IsEmpty());
}

TEST_F(SnapwakeProbeOnSimulator, WithoutTheSimulatorAnswersZero) {
  UseDevice("PNP0C14", "QVN");
  ScopedEnv nowhere{"PLATFORM_DEVICE_DIR", (machine.Path() / "none").string()};
  EXPECT_EQ(Probe(), 0);
  EXPECT_THAT(sim.RequestLinesWhenIdle(), IsEmpty());
}

}  // namespace
