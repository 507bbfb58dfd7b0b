// Device discovery and the session: the device walk's kinds, the open and close of the control
// device, the WOW64 flag, the state query and the device-type line.
#include "acpi_fixture.h"
#include "kernel/handle_table.h"

namespace acpitest {
namespace {

using platform::DeviceRecord;

// Runs the device walk over made-up device lists, then follows a session through open, state query
// and close. The walk alone decides the kind, while the handle depends on whether the control
// device opens, so the tests check the two separately. The session outlives a single test: the
// fixture closes it at the end, but fields such as the last error can carry over, and tests
// compare with a value read at their start where that matters.
struct WalkCase {
  const char* name;
  std::vector<DeviceRecord> devices;
  AcpiDeviceKind kind;
};

// The fixture is already a gtest test class, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class DeviceWalk : public AcpiTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(DeviceWalk, FindsTheKindOfTheFirstMatchingAcpiDevice) {
  host.devices = GetParam().devices;
  // The count is taken just before the walk and compared just after, so a device list left open on
  // any of these paths shows up as one handle too many.
  const std::size_t handles = platform::OpenHandleCount();
  EXPECT_EQ(AcpiDetectDevice(), GetParam().kind);
  EXPECT_EQ(platform::OpenHandleCount(), handles);  // the device list is released
}

// The enumerator must match exactly, case included, while ids are compared without regard to case.
// The legacy pattern may sit anywhere in the id, but nothing may follow the WMI names. Devices
// that do not match are passed over, and the first match decides even if one of the other kind
// comes later. Names become part of the test names, so they must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceWalk,
    ::testing::Values(
        WalkCase{"Nothing", {}, kAcpiDeviceNone},
        WalkCase{"LegacyWithInstanceNumber", {{u"ACPI", u"ACPI\\QVN0100\\0"}}, kAcpiDeviceLegacy},
        WalkCase{"LegacyLowerCase", {{u"ACPI", u"acpi\\qvn0100\\1"}}, kAcpiDeviceLegacy},
        WalkCase{"LegacyPatternInsideTheId", {{u"ACPI", u"XACPI\\QVN01000"}}, kAcpiDeviceLegacy},
        WalkCase{"WmiQvn", {{u"ACPI", u"ACPI\\PNP0C14\\QVN"}}, kAcpiDeviceWmi},
        WalkCase{"WmiZodiradMixedCase", {{u"ACPI", u"Acpi\\Pnp0c14\\ZodiRad"}}, kAcpiDeviceWmi},
        WalkCase{"WmiWithMoreAfter", {{u"ACPI", u"ACPI\\PNP0C14\\QVN\\0"}}, kAcpiDeviceNone},
        WalkCase{"WmiWithLetterAfter", {{u"ACPI", u"ACPI\\PNP0C14\\QVNX"}}, kAcpiDeviceNone},
        WalkCase{"OtherWmiDevice", {{u"ACPI", u"ACPI\\PNP0C14\\1"}}, kAcpiDeviceNone},
        WalkCase{"LowerCaseEnumeratorSkipped", {{u"acpi", u"ACPI\\PNP0C14\\QVN"}}, kAcpiDeviceNone},
        WalkCase{"OtherEnumeratorSkipped", {{u"PCI", u"ACPI\\QVN0100\\0"}}, kAcpiDeviceNone},
        WalkCase{"LongerEnumeratorSkipped", {{u"ACPI2", u"ACPI\\QVN0100\\0"}}, kAcpiDeviceNone},
        WalkCase{"NoEnumeratorSkipped",
                 {{u"", u"ACPI\\QVN0100\\0"}, {u"ACPI", u"ACPI\\PNP0C14\\QVN"}},
                 kAcpiDeviceWmi},
        WalkCase{"LegacyFirstDecides",
                 {{u"ACPI", u"ACPI\\QVN0100\\0"}, {u"ACPI", u"ACPI\\PNP0C14\\QVN"}},
                 kAcpiDeviceLegacy},
        WalkCase{"WmiFirstDecides",
                 {{u"PCI", u"PCI\\X"},
                  {u"ACPI", u"ACPI\\PNP0C14\\ZODIRAD"},
                  {u"ACPI", u"ACPI\\QVN0100\\0"}},
                 kAcpiDeviceWmi},
        // 259 units and a terminator fill the 260-unit buffer exactly.
        WalkCase{"IdFillingTheBuffer",
                 {{u"ACPI", std::u16string(247, u'x') + u"ACPI\\QVN0100"}},
                 kAcpiDeviceLegacy},
        // One more does not fit: that member is skipped and the walk goes on.
        WalkCase{"IdTooLongSkipped",
                 {{u"ACPI", std::u16string(248, u'x') + u"ACPI\\QVN0100"},
                  {u"ACPI", u"ACPI\\PNP0C14\\QVN"}},
                 kAcpiDeviceWmi}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcpiTest, NoDeviceListGivesKindNone) {
  // This is a machine where the list itself cannot be had, unlike the empty list of the case
  // \"Nothing\". Both must give the same kind.
  host.devices.reset();
  EXPECT_EQ(AcpiDetectDevice(), kAcpiDeviceNone);
}

TEST_F(AcpiTest, OpenSetsKindAndHandleAndCloseReleasesTheDevice) {
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  AcpiSession s = State();
  EXPECT_EQ(s.kind, kAcpiDeviceWmi);
  EXPECT_NE(s.handle, nullptr);
  EXPECT_NE(s.handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(driver.opens, 1);

  EXPECT_TRUE(AcpiClose());
  EXPECT_EQ(driver.closes, 1);
  // A closed session holds a null handle, while a failed open leaves INVALID_HANDLE_VALUE. Code
  // that tests for an open session has to reject both.
  EXPECT_EQ(State().handle, nullptr);
  EXPECT_EQ(State().kind, kAcpiDeviceWmi);  // kind stays
  EXPECT_FALSE(AcpiClose());                // closing twice fails
  EXPECT_EQ(driver.closes, 1);
}

// Finding no device is not an open failure: the result follows the control device, and the kind
// just stays at none. Callers must look at the kind as well as the result.
TEST_F(AcpiTest, OpenSucceedsWithoutAMatchingDevice) {
  ASSERT_TRUE(OpenWith({}));
  EXPECT_EQ(State().kind, kAcpiDeviceNone);
  EXPECT_TRUE(AcpiClose());
}

TEST_F(AcpiTest, FailedOpenLeavesInvalidHandleValueThatCloseDoesNotTouch) {
  host.deviceFiles.clear();
  // Read before the open, because an earlier test in the same process may have left an error in
  // the session.
  const DWORD lastError = State().lastError;
  EXPECT_FALSE(OpenWith({kLegacyDevice}));
  AcpiSession s = State();
  EXPECT_EQ(s.kind, kAcpiDeviceLegacy);  // the walk ran all the same
  EXPECT_EQ(s.handle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(s.lastError, lastError);  // an open is not a device request
  EXPECT_FALSE(AcpiClose());
  EXPECT_EQ(State().handle, INVALID_HANDLE_VALUE);
}

TEST_F(AcpiTest, OpenTakesTheCallersPath) {
  DriverScript other;
  host.deviceFiles[u"OTHERACPI"] = [&other] { return std::make_unique<ScriptedDriver>(&other); };
  host.devices = std::vector<DeviceRecord>{kWmiDevice};
  ASSERT_TRUE(AcpiOpen(u"\\\\.\\OTHERACPI"));
  EXPECT_EQ(other.opens, 1);
  EXPECT_EQ(driver.opens, 0);
  // The close must happen inside the test. The driver's destructor counts into the local script,
  // which is gone by the time the fixture's own close runs.
  EXPECT_TRUE(AcpiClose());
  EXPECT_EQ(other.closes, 1);
}

TEST_F(AcpiTest, Wow64IsSetByEveryOpenForA32BitProcessOnA64BitKernel) {
  // Going back to true after false shows that an open sets the flag in both directions. In a
  // 64-bit build the expected value is false in all three rounds.
  for (bool kernel64 : {true, false, true}) {
    host.kernel64 = kernel64;
    ASSERT_TRUE(OpenWith({kWmiDevice}));
    EXPECT_EQ(State().wow64 != FALSE, sizeof(void*) == 4 && kernel64);
    EXPECT_EQ(AcpiIsWow64() != FALSE, sizeof(void*) == 4 && kernel64);
    AcpiClose();
  }
}

TEST_F(AcpiTest, GetStateWritesOnlyTheFieldsAskedFor) {
  EXPECT_TRUE(AcpiGetState(nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  // 99 is neither a device kind nor TRUE or FALSE, so a field that was not written is recognised.
  AcpiDeviceKind kind = 99;
  BOOL wow64 = 99;
  EXPECT_TRUE(AcpiGetState(&kind, nullptr, &wow64, nullptr));
  EXPECT_EQ(kind, kAcpiDeviceLegacy);
  EXPECT_NE(wow64, 99);
}

// The report switch is not part of the fixture's host or driver and would carry over to later
// tests. Setting it returns the old value, which is kept here while the switch is turned off, and
// put back by the destructor even when a test fails.
class DeviceTypeLine : public AcpiTest {
 protected:
  ~DeviceTypeLine() override { AcpiSetDeviceTypeReport(m_previous); }
  BOOL m_previous = AcpiSetDeviceTypeReport(FALSE);
};

TEST_F(DeviceTypeLine, IsWrittenOnEachOpenOnlyWhenTurnedOn) {
  testing::internal::CaptureStdout();
  OpenWith({kWmiDevice});
  AcpiClose();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // The returned old value is FALSE because the fixture turned the report off.
  EXPECT_FALSE(AcpiSetDeviceTypeReport(TRUE));
  testing::internal::CaptureStdout();
  OpenWith({kWmiDevice});
  AcpiClose();
  OpenWith({});
  AcpiClose();
  host.deviceFiles.clear();  // written after the walk, whether or not the device opens
  // This open fails, yet its line still appears as the final 1 in the expected text. The lines
  // come in the order of the opens: WMI 2, none 0, legacy 1.
  OpenWith({kLegacyDevice});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ACPI Device Type: 2\nACPI Device Type: 0\nACPI Device Type: 1\n");
}

}  // namespace
}  // namespace acpitest
