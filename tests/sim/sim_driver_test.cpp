// The simulated driver's answers and the commands that change them, without sockets.
#include "sim/sim_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/sim_codes.h"
#include "sim/sim_control.h"

namespace sim {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Dwords(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  return out;
}

FirmwareConfig Firmware() {
  FirmwareConfig f;
  f.devices[0x00120031] = 1;
  f.methods[0x4154535F] = 0x0F;  // _STA
  return f;
}

constexpr std::uint32_t kSta = 0x4154535F;

TEST(SimDriver, AnswersWellFormedRequests) {
  const struct {
    const char* what;
    std::uint32_t code;
    Bytes in;
    std::uint32_t outSize;
    std::uint32_t error;
    Bytes out;
  } cases[] = {
      {"status of a listed device", kIoctlWmiCall, Dwords({kMethodDsts, 4, 0x00120031}), 1024, 0,
       Dwords({1})},
      {"status of an unlisted device", kIoctlWmiCall, Dwords({kMethodDsts, 4, 0x7}), 1024, 0,
       Dwords({0})},
      {"set a value", kIoctlWmiCall, Dwords({kMethodDevs, 8, 0x00020021, 1}), 1024, 0, Dwords({1})},
      {"evaluation without argument", kIoctlEval, Dwords({1, kSta, 0, 0, 0}), 768, 0,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
      {"evaluation, argument by address", kIoctlEval, Dwords({2, kSta, 1, 8, 0x1000}), 768, 0,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
      {"evaluation, argument inline", kIoctlEval, Dwords({2, kSta, 1, 8, 0x00040000, 9}), 768, 0,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
  };
  for (const auto& c : cases) {
    SimDriver driver(Firmware());
    DriverAnswer a = driver.Handle(c.code, c.in, c.outSize);
    EXPECT_EQ(a.error, c.error) << c.what;
    EXPECT_EQ(a.data, c.out) << c.what;
  }
}

TEST(SimDriver, RefusesMalformedOrUnknownRequests) {
  const struct {
    const char* what;
    std::uint32_t code;
    Bytes in;
    std::uint32_t outSize;
    std::uint32_t error;
  } cases[] = {
      {"unknown code", 0x00222408, Dwords({kMethodDsts, 4, 1}), 1024, kErrorInvalidFunction},
      {"request shorter than its header", kIoctlWmiCall, Bytes{0x44, 0x53}, 1024,
       kErrorInvalidParameter},
      {"argument count beyond the input", kIoctlWmiCall, Dwords({kMethodDsts, 8, 1}), 1024,
       kErrorInvalidParameter},
      {"argument count that wraps", kIoctlWmiCall, Dwords({kMethodDsts, 0xFFFFFFFC, 1}), 1024,
       kErrorInvalidParameter},
      {"status without a device id", kIoctlWmiCall, Dwords({kMethodDsts, 0}), 1024,
       kErrorInvalidParameter},
      {"set without a value", kIoctlWmiCall, Dwords({kMethodDevs, 4, 1}), 1024,
       kErrorInvalidParameter},
      {"unknown method id", kIoctlWmiCall, Dwords({0x534C4544, 4, 1}), 1024, kErrorInvalidFunction},
      {"output area under one dword", kIoctlWmiCall, Dwords({kMethodDsts, 4, 1}), 3,
       kErrorInsufficientBuffer},
      {"evaluation of 16 bytes", kIoctlEval, Dwords({1, kSta, 0, 0}), 768, kErrorInvalidParameter},
      {"form 1 with an argument", kIoctlEval, Dwords({1, kSta, 1, 8, 0}), 768,
       kErrorInvalidParameter},
      {"form 2 record not an integer", kIoctlEval, Dwords({2, kSta, 1, 8, 0x00080000, 9}), 768,
       kErrorInvalidParameter},
      {"form 3", kIoctlEval, Dwords({3, kSta, 0, 0, 0}), 768, kErrorInvalidParameter},
      {"unknown method name", kIoctlEval, Dwords({1, 0x41414141, 0, 0, 0}), 768,
       kErrorInvalidFunction},
      {"evaluation output area too small", kIoctlEval, Dwords({1, kSta, 0, 0, 0}), 19,
       kErrorInsufficientBuffer},
  };
  for (const auto& c : cases) {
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
