// The simulated driver's answers and the commands that change them, without sockets.
#include "sim/sim_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/sim_codes.h"
#include "sim/sim_control.h"
#include "tests/sim/request_cases.h"

namespace sim {
namespace {

using cases::Bytes;
using cases::Dwords;
using cases::kSta;

FirmwareConfig Firmware() {
  std::string error;
  std::optional<FirmwareConfig> f = ParseFirmwareConfig(cases::kCaseFirmwareText, &error);
  EXPECT_TRUE(f) << error;
  return f.value_or(FirmwareConfig{});
}

TEST(SimDriver, AnswersWellFormedRequests) {
  for (const cases::AnsweredCase& c : cases::AnsweredCases()) {
    SimDriver driver(Firmware());
    DriverAnswer a = driver.Handle(c.code, c.in, c.outSize);
    EXPECT_EQ(a.error, 0u) << c.what;
    EXPECT_EQ(a.data, c.out) << c.what;
  }
}

TEST(SimDriver, RefusesMalformedOrUnknownRequests) {
  for (const cases::RefusedCase& c : cases::RefusedCases()) {
    SimDriver driver(Firmware());
    DriverAnswer a = driver.Handle(c.code, c.in, c.outSize);
    EXPECT_EQ(a.error, c.error) << c.what;
    EXPECT_TRUE(a.data.empty()) << c.what;
  }
}

TEST(SimDriver, SetValueIsWhatStatusAnswersNext) {
  SimDriver driver(Firmware());
  driver.Handle(kIoctlWmiCall, Dwords({kMethodDevs, 8, 0x00120031, 0x80000002}), 1024);
  EXPECT_EQ(driver.Handle(kIoctlWmiCall, Dwords({kMethodDsts, 4, 0x00120031}), 1024).data,
            Dwords({0x80000002}));
}

TEST(SimDriver, MisbehavesOnceOnTheRequestsItIsToldAbout) {
  SimDriver driver(Firmware());
  const Bytes status = Dwords({kMethodDsts, 4, 0x00120031});
  const Bytes eval = Dwords({1, kSta, 0, 0, 0});

  driver.FailNext(31);
  EXPECT_EQ(driver.Handle(kIoctlEval, eval, 768).error, 31u);
  EXPECT_EQ(driver.Handle(kIoctlEval, eval, 768).error, 0u);

  driver.ShortNext(2);
  driver.EvalNext(EvalOverride{5, Bytes{0x00, 0x00, 0xC8, 0x00}});
  // The evaluation override waits for an evaluation; the short answer for a WMI call.
  EXPECT_EQ(driver.Handle(kIoctlWmiCall, status, 1024).data, (Bytes{1, 0}));
  EXPECT_EQ(driver.Handle(kIoctlEval, eval, 768).data,
            (Bytes{0x53, 0x45, 0x76, 0x4F, 16, 0, 0, 0, 5, 0, 0, 0, 0x00, 0x00, 0xC8, 0x00}));
  EXPECT_EQ(driver.Handle(kIoctlWmiCall, status, 1024).data, Dwords({1}));
  EXPECT_EQ(driver.Handle(kIoctlEval, eval, 768).data.size(), 20u);

  driver.ShortNext(8);
  EXPECT_EQ(driver.Handle(kIoctlWmiCall, status, 1024).data, Dwords({1, 0xA5A5A5A5}));
  driver.ShortNext(8);
  EXPECT_EQ(driver.Handle(kIoctlWmiCall, status, 6).data, (Bytes{1, 0, 0, 0, 0xA5, 0xA5}));

  // A told evaluation output longer than the output area is cut to it.
  driver.EvalNext(EvalOverride{1, Bytes(1000, 0xEE)});
  EXPECT_EQ(driver.Handle(kIoctlEval, eval, 768).data.size(), 768u);
}

TEST(SimControl, AppliesCommandsAndRefusesBadOnes) {
  SimDriver driver(Firmware());
  const struct {
    const char* line;
    ControlKind kind;
    const char* reply;
  } cases[] = {
      {"status 0x00120031 0", ControlKind::kApplied, "ok"},
      {"fail-next 1167", ControlKind::kApplied, "ok"},
      {"short-next 8", ControlKind::kApplied, "ok"},
      {"eval-next 2 00000400 07000000", ControlKind::kApplied, "ok"},
      {"eval-next 0", ControlKind::kApplied, "ok"},
      {"idle", ControlKind::kIdle, ""},
      {"stop", ControlKind::kStop, ""},
      {"status 1", ControlKind::kBad, "error: usage: status ID VALUE"},
      {"status x 1", ControlKind::kBad, "error: status takes two 32-bit numbers"},
      {"fail-next 0", ControlKind::kBad,
       "error: usage: fail-next ERROR (a nonzero system error code)"},
      {"short-next 4", ControlKind::kBad, "error: usage: short-next 2|8"},
      {"eval-next 1 0", ControlKind::kBad,
       "error: record bytes must be whole hexadecimal bytes, at most 64 KiB"},
      {"eval-next 1 zz", ControlKind::kBad, "error: not hexadecimal: zz"},
      {"stop now", ControlKind::kBad, "error: unknown command: stop now"},
      {"", ControlKind::kBad, "error: empty command"},
  };
  for (const auto& c : cases) {
    ControlResult r = ApplyControlCommand(c.line, driver);
    EXPECT_EQ(r.kind, c.kind) << c.line;
    EXPECT_EQ(r.reply, c.reply) << c.line;
  }
  EXPECT_EQ(driver.DeviceStatus(0x00120031), 0u);
}

}  // namespace
}  // namespace sim
