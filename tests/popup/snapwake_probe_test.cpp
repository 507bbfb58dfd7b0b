// The Snapwake probe through the scripted host: whether it walks the devices, what it sends to a
// scripted control driver, what it prints, what it answers, and that no handle stays open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "acpi/acpi_access.h"
#include "platform/scripted_host.h"
#include "popup/SnapwakeProbe.h"

namespace {

using Bytes = std::vector<BYTE>;

// Counts the device walks the probe makes.
class CountingHost : public platform::ScriptedHost {
 public:
  int walks = 0;
  std::shared_ptr<const std::vector<platform::DeviceRecord>> SystemDevices() override {
    ++walks;
    return ScriptedHost::SystemDevices();
  }
};

// What the scripted driver answers and what it saw.
struct DriverScript {
  bool fail = false;
  DWORD error = 0;
  Bytes answer;
  int opens = 0;
  int closes = 0;
  int openLimit = 100;  // opens beyond this many are refused
  std::vector<std::pair<DWORD, Bytes>> requests;
};

class ScriptedDriver : public platform::DeviceEndpoint {
 public:
  explicit ScriptedDriver(DriverScript* script) : m_script(script) { ++m_script->opens; }
  ~ScriptedDriver() override { ++m_script->closes; }
  bool Control(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD* error) override {
    m_script->requests.emplace_back(code, Bytes(in, in + inSize));
    if (m_script->fail) {
      *error = m_script->error;
      return false;
    }
    DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(m_script->answer.size()));
    std::copy(m_script->answer.begin(), m_script->answer.begin() + n, out);
    *returned = n;
    return true;
  }

 private:
  DriverScript* m_script;
};

Bytes Dword(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
          static_cast<BYTE>(v >> 24)};
}

const platform::DeviceRecord kWmiDevice = {u"ACPI", u"ACPI\\PNP0C14\\QVN"};
const platform::DeviceRecord kLegacyDevice = {u"ACPI", u"ACPI\\QVN0100\\0"};
// "DSTS", 4 argument bytes, device 0x00120031.
const Bytes kStatusRequest = {0x44, 0x53, 0x54, 0x53, 4, 0, 0, 0, 0x31, 0, 0x12, 0};

AcpiSession State() {
  AcpiSession s{};
  AcpiGetState(&s.kind, &s.handle, &s.wow64, &s.lastError);
  return s;
}

// Each test runs as Quillon does: its copy of the library prints the device type.
class SnapwakeProbe : public ::testing::Test {
 protected:
  SnapwakeProbe() { m_reportWasOn = AcpiSetDeviceTypeReport(TRUE); }
  ~SnapwakeProbe() override { AcpiSetDeviceTypeReport(m_reportWasOn); }

  void ServeDriver() {
    host.deviceFiles[u"QVNACPI"] = [this]() -> std::unique_ptr<platform::DeviceEndpoint> {
      if (driver.opens >= driver.openLimit) return nullptr;
      return std::make_unique<ScriptedDriver>(&driver);
    };
  }

  // Probes once, catching what it prints.
  INT Probe(std::string* printed) {
    ::testing::internal::CaptureStdout();
    INT answer = ProbeSnapwake();
    *printed = ::testing::internal::GetCapturedStdout();
    return answer;
  }

  CountingHost host;
  platform::ScopedHost scope{host};
  DriverScript driver;
  BOOL m_reportWasOn = FALSE;
};

TEST_F(SnapwakeProbe, WithoutTheDriverAnswersZeroWithoutWalkingOrPrinting) {
  host.devices = std::vector<platform::DeviceRecord>{kWmiDevice};
  AcpiSession before = State();
  std::string printed;
  EXPECT_EQ(Probe(&printed), 0);
  EXPECT_EQ(host.walks, 0);
  EXPECT_EQ(printed, "");
  AcpiSession after = State();
  EXPECT_EQ(after.kind, before.kind);
  EXPECT_EQ(after.handle, before.handle);
  EXPECT_EQ(after.lastError, before.lastError);
}

TEST_F(SnapwakeProbe, AnswersFromBitZeroOfTheStatusOnAWmiMappedDeviceOnly) {
  const struct {
    const char* what;
    std::vector<platform::DeviceRecord> devices;
    bool fail;
    Bytes answer;
    INT expected;
    bool sent;
    AcpiDeviceKind kind;
  } cases[] = {
      {"no matching device", {}, false, Dword(1), 0, false, kAcpiDeviceNone},
      {"legacy device", {kLegacyDevice}, false, Dword(1), 0, false, kAcpiDeviceLegacy},
      {"status 1", {kWmiDevice}, false, Dword(1), 1, true, kAcpiDeviceWmi},
      {"status 2", {kWmiDevice}, false, Dword(2), 0, true, kAcpiDeviceWmi},
      {"all status bits", {kWmiDevice}, false, Dword(0xFFFFFFFF), 1, true, kAcpiDeviceWmi},
      {"failed request", {kWmiDevice}, true, Dword(1), 0, true, kAcpiDeviceWmi},
      {"2-byte answer", {kWmiDevice}, false, Bytes{1, 0}, 0, true, kAcpiDeviceWmi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver = DriverScript{};
    driver.fail = c.fail;
    driver.error = 1167;
    driver.answer = c.answer;
    host.devices = c.devices;
    host.walks = 0;
    ServeDriver();

    std::string printed;
    EXPECT_EQ(Probe(&printed), c.expected);
    EXPECT_EQ(printed, "ACPI Device Type: " + std::to_string(c.kind) + "\n");
    EXPECT_EQ(host.walks, 1);
    if (c.sent) {
      ASSERT_EQ(driver.requests.size(), 1u);
      EXPECT_EQ(driver.requests[0].first, kIoctlWmiCall);
      EXPECT_EQ(driver.requests[0].second, kStatusRequest);
    } else {
      EXPECT_TRUE(driver.requests.empty());
    }
    // The test open and the session's open, both closed.
    EXPECT_EQ(driver.opens, 2);
    EXPECT_EQ(driver.closes, 2);
    AcpiSession s = State();
    EXPECT_EQ(s.handle, nullptr);
    EXPECT_EQ(s.kind, c.kind);
    if (c.fail) {
      EXPECT_EQ(s.lastError, 1167u);
    }
  }
}

TEST_F(SnapwakeProbe, ADriverThatOpensOnceButNotTwiceReadsAsOff) {
  host.devices = std::vector<platform::DeviceRecord>{kWmiDevice};
  driver.openLimit = 1;
  ServeDriver();
  std::string printed;
  EXPECT_EQ(Probe(&printed), 0);
  EXPECT_EQ(printed, "ACPI Device Type: 2\n");
  EXPECT_TRUE(driver.requests.empty());
  EXPECT_EQ(driver.closes, 1);
  // The failed open is not closed; the next probe's open replaces it.
  EXPECT_EQ(State().handle, INVALID_HANDLE_VALUE);
  driver.openLimit = 100;
  driver.answer = Dword(1);
  EXPECT_EQ(Probe(&printed), 1);
  EXPECT_EQ(State().handle, nullptr);
}

TEST_F(SnapwakeProbe, TwoProbesInARowLeaveNoHandleOpen) {
  host.devices = std::vector<platform::DeviceRecord>{kWmiDevice};
  driver.answer = Dword(1);
  ServeDriver();
  std::string printed;
  EXPECT_EQ(Probe(&printed), 1);
  EXPECT_EQ(Probe(&printed), 1);
  EXPECT_EQ(driver.opens, 4);
  EXPECT_EQ(driver.closes, 4);
  EXPECT_EQ(driver.requests.size(), 2u);
  EXPECT_EQ(State().handle, nullptr);
}

}  // namespace
