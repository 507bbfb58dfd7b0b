// The test doubles of powrprof.dll, wtsapi32.dll and setupapi.dll, loaded into this program by
// the test prefix's overrides: each answers from the file a test writes in C:\quillon-doubles,
// SetSuspendState only records its call, and the device list is the one written.
#include <windows.h>
// The SDK headers of the three DLLs after windows.h, which they need.
#include <devguid.h>
#include <gtest/gtest.h>
#include <powrprof.h>
#include <setupapi.h>
#include <wtsapi32.h>

#include <string>
#include <vector>

#include "windows_test_support.h"

namespace {

// Ends in a backslash, so a file name can be appended to it directly.
const std::wstring kFolder = L"C:\\quillon-doubles\\";

// Writes a file of the doubles' folder, or removes it when the content is null.
void Give(const wchar_t* name, const char* content) {
  // The ASSERT_TRUE below ends only this function when the write fails: the calling test is marked
  // failed but carries on with its next statement.
  const std::wstring path = kFolder + name;
  if (content == nullptr) {
    // The result is ignored on purpose, since a file that is already absent is the state wanted.
    DeleteFileW(path.c_str());
  } else {
    ASSERT_TRUE(wintest::WriteWholeFile(path, content));
  }
}

TEST(PowrprofDouble, AnswersThePowerButtonActionsWritten) {
  const struct {
    const char* file;
    // Whether the call must succeed; when false, the two actions below are not compared.
    bool answered;
    POWER_ACTION onMains;
    POWER_ACTION onBattery;
  } cases[] = {
      {"[PowerButton]\nAC=3\nDC=2\n", true, PowerActionHibernate, PowerActionSleep},
      {"[PowerButton]\nAC=6\nDC=0\n", true, PowerActionShutdownOff, PowerActionNone},
      {"[PowerButton]\nAC=2\n", false, {}, {}},
      {"[PowerButton]\nAC=2\nDC=99\n", false, {}, {}},
      {nullptr, false, {}, {}},
  };
  // Every row replaces or removes power.ini before calling, so no row sees the one before. The
  // last row's null also leaves the folder without the file.
  for (const auto& c : cases) {
    Give(L"power.ini", c.file);
    GLOBAL_POWER_POLICY global;
    POWER_POLICY policy;
    // A known byte pattern makes a write by a failing call visible; zeros could pass for a real
    // answer, as PowerActionNone is 0.
    FillMemory(&global, sizeof global, 0x5A);
    FillMemory(&policy, sizeof policy, 0x5A);
    const std::string what = c.file != nullptr ? c.file : "(no file)";
    // Fatal, because after an unexpected failure the structures would hold only the 0x5A pattern
    // and comparing actions would mean nothing.
    ASSERT_EQ(GetCurrentPowerPolicies(&global, &policy) != FALSE, c.answered) << what;
    if (c.answered) {
      EXPECT_EQ(global.user.PowerButtonAc.Action, c.onMains) << what;
      EXPECT_EQ(global.user.PowerButtonDc.Action, c.onBattery) << what;
    } else {
      // As Wine's own fails: the structures stay as they were.
      EXPECT_EQ(reinterpret_cast<const unsigned char*>(&global)[0], 0x5A) << what;
      // One byte at the front of the first structure and one at the end of the second are sampled,
      // not the whole of both.
      EXPECT_EQ(reinterpret_cast<const unsigned char*>(&policy)[sizeof policy - 1], 0x5A) << what;
    }
  }
}

TEST(PowrprofDouble, RecordsEverySuspendCallAndSuspendsNothing) {
  // The log gathers one line per call and is compared whole below, so lines from an earlier run
  // must go first.
  Give(L"suspend.log", nullptr);
  EXPECT_TRUE(SetSuspendState(TRUE, FALSE, FALSE));
  EXPECT_TRUE(SetSuspendState(FALSE, FALSE, FALSE));
  EXPECT_TRUE(SetSuspendState(FALSE, TRUE, TRUE));
  EXPECT_EQ(wintest::ReadWholeFile(kFolder + L"suspend.log"),
            "SetSuspendState(1, 0, 0)\nSetSuspendState(0, 0, 0)\nSetSuspendState(0, 1, 1)\n");
}

// The number written is the enumeration's own value: 0 is WTSActive, 4 WTSDisconnected and 9
// WTSInit, the last one. 10 lies just past the range and must make the call fail, as a missing
// file does.
TEST(Wtsapi32Double, AnswersTheConnectStateWritten) {
  const struct {
    const char* file;
    bool answered;
    WTS_CONNECTSTATE_CLASS state;
  } cases[] = {
      {"[Console]\nConnectState=0\n", true, WTSActive},
      {"[Console]\nConnectState=4\n", true, WTSDisconnected},
      {"[Console]\nConnectState=9\n", true, WTSInit},
      {"[Console]\nConnectState=10\n", false, {}},
      {nullptr, false, {}},
  };
  for (const auto& c : cases) {
    Give(L"session.ini", c.file);
    LPWSTR buffer = nullptr;
    DWORD bytes = 0;
    const std::string what = c.file != nullptr ? c.file : "(no file)";
    BOOL answered =
        WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTSGetActiveConsoleSessionId(),
                                    WTSConnectState, &buffer, &bytes);
    ASSERT_EQ(answered != FALSE, c.answered) << what;
    // A failed call gives no buffer to read or free, so the row ends here.
    if (!answered) continue;
    ASSERT_EQ(bytes, sizeof(WTS_CONNECTSTATE_CLASS)) << what;
    // The buffer is declared as a wide string for every information class, but for WTSConnectState
    // it holds the enumeration value itself, hence the cast and the size check before it.
    EXPECT_EQ(*reinterpret_cast<WTS_CONNECTSTATE_CLASS*>(buffer), c.state) << what;
    WTSFreeMemory(buffer);
  }
  Give(L"session.ini", nullptr);
}

// What a walk of the present system devices finds, as the ACPI library walks them: each
// member's enumerator name ("-" when it has none) and instance id.
std::vector<std::string> PresentSystemDevices() {
  std::vector<std::string> found;
  HDEVINFO list = SetupDiGetClassDevsW(&GUID_DEVCLASS_SYSTEM, nullptr, nullptr, DIGCF_PRESENT);
  // ASSERT_NE cannot be used in a function that returns a value, so the check is followed by an
  // explicit return.
  EXPECT_NE(list, INVALID_HANDLE_VALUE);
  if (list == INVALID_HANDLE_VALUE) return found;
  SP_DEVINFO_DATA member{};
  // SetupAPI requires the size to be set before the structure is passed in; the last test shows
  // the call refused when it is 0.
  member.cbSize = sizeof member;
  DWORD index = 0;
  for (; SetupDiEnumDeviceInfo(list, index, &member); ++index) {
    WCHAR enumerator[260] = {};
    // This call takes its buffer size in bytes, while the instance id call below takes 260
    // characters.
    bool named = SetupDiGetDeviceRegistryPropertyW(list, &member, SPDRP_ENUMERATOR_NAME, nullptr,
                                                   reinterpret_cast<PBYTE>(enumerator),
                                                   sizeof enumerator, nullptr);
    WCHAR id[260] = {};
    EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(list, &member, id, 260, nullptr));
    std::wstring text = std::wstring(named ? enumerator : L"-") + L" " + id;
    // Each wide character is narrowed to one char, which keeps the text intact only for ASCII
    // names such as those the tests write.
    found.emplace_back(text.begin(), text.end());
  }
  // The loop ends on any failure, so the error code tells a list walked to its end from a broken
  // walk. It must be read before another call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
  return found;
}

// In the last row Device1 is dropped for Present=0 and Device2 for its class, leaving 0, 3 and 4.
// Device3 keeps its lower case, and Device4, with no enumerator written, comes back as "-".
TEST(SetupapiDouble, ListsThePresentSystemDevicesWritten) {
  const struct {
    const char* what;
    const char* file;
    std::vector<std::string> found;
  } cases[] = {
      {"none", "[Devices]\nCount=0\n", {}},
      {"no file", nullptr, {}},
      {"kind 1",
       "[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\QVN0100\\1\nEnumerator=ACPI\n",
       {"ACPI ACPI\\QVN0100\\1"}},
      {"kind 2",
       "[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\PNP0C14\\QVN\nEnumerator=ACPI\n",
       {"ACPI ACPI\\PNP0C14\\QVN"}},
      {"several, in the order written; absent and other-class devices left out",
       "[Devices]\nCount=5\n"
       "[Device0]\nInstanceId=ACPI\\PNP0C0A\\1\nEnumerator=ACPI\n"
       "[Device1]\nInstanceId=ACPI\\PNP0C14\\QVN\nEnumerator=ACPI\nPresent=0\n"
       "[Device2]\nInstanceId=USB\\VID_0001\\2\nEnumerator=USB\nClass=USB\n"
       "[Device3]\nInstanceId=acpi\\qvn0100\\3\nEnumerator=acpi\n"
       "[Device4]\nInstanceId=ROOT\\SYSTEM\\0000\n",
       {"ACPI ACPI\\PNP0C0A\\1", "acpi acpi\\qvn0100\\3", "- ROOT\\SYSTEM\\0000"}},
  };
  for (const auto& c : cases) {
    Give(L"devices.ini", c.file);
    EXPECT_EQ(PresentSystemDevices(), c.found) << c.what;
  }
}

TEST(SetupapiDouble, RefusesBuffersTooSmallAndMembersBeyondTheList) {
  Give(L"devices.ini",
       "[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\PNP0C14\\QVN\nEnumerator=ACPI\n");
  HDEVINFO list = SetupDiGetClassDevsW(&GUID_DEVCLASS_SYSTEM, nullptr, nullptr, DIGCF_PRESENT);
  ASSERT_NE(list, INVALID_HANDLE_VALUE);
  SP_DEVINFO_DATA member{};
  member.cbSize = sizeof member;
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 0, &member));

  BYTE small[4];
  DWORD required = 0;
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(list, &member, SPDRP_ENUMERATOR_NAME, nullptr,
                                                 small, sizeof small, &required));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(required, 10u);  // "ACPI" and its terminator
  WCHAR id[4];
  EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(list, &member, id, 4, &required));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // Counted in characters, unlike the 10 bytes above: the 16 of ACPI\PNP0C14\QVN and the
  // terminator.
  EXPECT_EQ(required, 17u);
  // The file gives no friendly name, so the error must report the missing property and not the
  // small buffer.
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(list, &member, SPDRP_FRIENDLYNAME, nullptr, small,
                                                 sizeof small, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));

  // With one device written, index 1 is the first beyond the list.
  EXPECT_FALSE(SetupDiEnumDeviceInfo(list, 1, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  // Index 0 was accepted earlier, so the zero size alone accounts for this refusal.
  member.cbSize = 0;
  EXPECT_FALSE(SetupDiEnumDeviceInfo(list, 0, &member));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
  Give(L"devices.ini", nullptr);
}

}  // namespace
