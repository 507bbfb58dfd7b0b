// Device enumeration (SetupAPI) over the host's device list, the Linux host's ACPI device list
// from sysfs, and _wcsupr_s.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "kernel/handle_table.h"
#include "linux/host.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

class SetupDevices : public ::testing::Test {
 protected:
  SetupDevices() {
    // The third device has an empty enumerator on purpose: the property test uses it as the member
    // without a name.
    host.devices = std::vector<DeviceRecord>{
        {u"ACPI", u"ACPI\\PNP0C14\\QVN"},
        {u"PCI", u"PCI\\VEN_8086&DEV_1234\\3&11583659&0&00"},
        {u"", u"ROOT\\NOENUM\\0000"},
    };
  }
  HDEVINFO Open() {
    // This is the accepted combination of arguments; the refusal test changes one of them at a
    // time.
    return SetupDiGetClassDevsW(&GUID_DEVCLASS_SYSTEM, nullptr, nullptr, DIGCF_PRESENT);
  }
  static SP_DEVINFO_DATA Member() {
    SP_DEVINFO_DATA data{};
    // The size must be filled in before the structure is passed, or the enumeration refuses it.
    data.cbSize = sizeof data;
    return data;
  }
  // Declared before the scope, so it is built first and destroyed last.
  ScriptedHost host;
  ScopedHost scope{host};
};

TEST_F(SetupDevices, WalksThePresentDevicesInOrderAndEndsWithNoMoreItems) {
  HDEVINFO list = Open();
  ASSERT_NE(list, INVALID_HANDLE_VALUE);
  std::vector<std::u16string> ids;
  SP_DEVINFO_DATA data = Member();
  DWORD index = 0;
  // Indexes 0 to 2 succeed and 3 ends the loop. The last error is read straight afterwards, before
  // another call can replace it.
  for (; SetupDiEnumDeviceInfo(list, index, &data); ++index) {
    EXPECT_TRUE(data.ClassGuid == GUID_DEVCLASS_SYSTEM);
    WCHAR id[260];
    ASSERT_TRUE(SetupDiGetDeviceInstanceIdW(list, &data, id, 260, nullptr));
    ids.push_back(id);
  }
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(ids, (std::vector<std::u16string>{u"ACPI\\PNP0C14\\QVN",
                                              u"PCI\\VEN_8086&DEV_1234\\3&11583659&0&00",
                                              u"ROOT\\NOENUM\\0000"}));
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(list));
  // The list handle is gone after the first call, so destroying it twice is an error.
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(list));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SetupDevices, TheListIsASnapshotTakenWhenItIsMade) {
  HDEVINFO list = Open();
  host.devices->clear();
  SP_DEVINFO_DATA data = Member();
  // The host has no devices by now, yet index 2, the last of the original three, is still found in
  // the list.
  EXPECT_TRUE(SetupDiEnumDeviceInfo(list, 2, &data));
  SetupDiDestroyDeviceInfoList(list);
}

TEST_F(SetupDevices, RefusesWhatTheStandInDoesNotKnow) {
  const GUID other = {0x4D36E968, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
  const struct {
    const GUID* guid;
    LPCWSTR enumerator;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {&other, nullptr, DIGCF_PRESENT, ERROR_NOT_SUPPORTED},
      {nullptr, nullptr, DIGCF_PRESENT, ERROR_NOT_SUPPORTED},
      {&GUID_DEVCLASS_SYSTEM, u"ACPI", DIGCF_PRESENT, ERROR_NOT_SUPPORTED},
      {&GUID_DEVCLASS_SYSTEM, nullptr, 0, ERROR_INVALID_FLAGS},
  };
  for (const auto& c : cases) {
    // Reset so that each error is known to come from this call.
    SetLastError(0);
    EXPECT_EQ(SetupDiGetClassDevsW(c.guid, c.enumerator, nullptr, c.flags), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(SetupDevices, NoDeviceListGivesInvalidHandleValue) {
  // Having no list at all differs from having an empty one, and makes opening fail.
  host.devices.reset();
  // Counted before the call to show that the failed open leaves no handle behind.
  std::size_t before = OpenHandleCount();
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenHandleCount(), before);
}

TEST_F(SetupDevices, EnumeratorNameFollowsTheBufferRules) {
  HDEVINFO list = Open();
  SP_DEVINFO_DATA data = Member();
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 0, &data));

  // "ACPI" and its terminator: 10 bytes.
  BYTE small[9];
  // The fill pattern shows whether a failing call wrote a partial result.
  std::memset(small, 0xAB, sizeof small);
  DWORD type = 0, required = 0;
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(list, &data, SPDRP_ENUMERATOR_NAME, &type, small,
                                                 sizeof small, &required));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(required, 10u);
  EXPECT_EQ(small[0], 0xAB);

  // Asking with no buffer and size 0 is the way to learn the needed size, so it fails with the
  // same error as a short buffer.
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(list, &data, SPDRP_ENUMERATOR_NAME, nullptr,
                                                 nullptr, 0, &required));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  WCHAR text[260];
  // Passes exactly 10 bytes although the array is larger, which tests the boundary: a buffer that
  // just fits is accepted.
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(list, &data, SPDRP_ENUMERATOR_NAME, &type,
                                                reinterpret_cast<PBYTE>(text), 10, nullptr));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(text), u"ACPI");

  // Another property, and a member without an enumerator name.
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(
      list, &data, 0x1, nullptr, reinterpret_cast<PBYTE>(text), sizeof text, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // Moves data on to the device with the empty enumerator. The property is then reported as
  // missing data, not as an empty string.
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 2, &data));
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(list, &data, SPDRP_ENUMERATOR_NAME, nullptr,
                                                 reinterpret_cast<PBYTE>(text), sizeof text,
                                                 nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  SetupDiDestroyDeviceInfoList(list);
}

TEST_F(SetupDevices, InstanceIdFollowsTheBufferRules) {
  // Replaces the fixture's devices before the list is opened, since a list keeps what it saw at
  // that moment. An id of 300 characters cannot fit the usual buffer of 260.
  host.devices = std::vector<DeviceRecord>{{u"ACPI", std::u16string(300, u'x')}};
  HDEVINFO list = Open();
  SP_DEVINFO_DATA data = Member();
  ASSERT_TRUE(SetupDiEnumDeviceInfo(list, 0, &data));
  WCHAR id[260];
  id[0] = u'?';
  DWORD required = 0;
  EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(list, &data, id, 260, &required));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // 300 characters and the terminator, counted in WCHARs and not in bytes.
  EXPECT_EQ(required, 301u);
  EXPECT_EQ(id[0], u'?');
  std::u16string big(301, u'\0');
  EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(list, &data, big.data(), 301, nullptr));
  // The string holds 301 units, so the terminator is cut off before comparing.
  EXPECT_EQ(big.substr(0, 300), std::u16string(300, u'x'));
  SetupDiDestroyDeviceInfoList(list);
}

TEST_F(SetupDevices, MembersAreCheckedBeforeUse) {
  HDEVINFO list = Open();
  SP_DEVINFO_DATA data = Member();
  // One byte off is enough to be refused; the size must match exactly here.
  data.cbSize = sizeof data - 1;
  EXPECT_FALSE(SetupDiEnumDeviceInfo(list, 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  EXPECT_FALSE(SetupDiEnumDeviceInfo(list, 0, nullptr));

  // Starts again with a correct size, so that the device number is the one thing wrong.
  data = Member();
  data.DevInst = 99;  // never handed out by this list
  WCHAR id[260];
  EXPECT_FALSE(SetupDiGetDeviceInstanceIdW(list, &data, id, 260, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetupDiEnumDeviceInfo(reinterpret_cast<HDEVINFO>(0x7770), 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetupDiDestroyDeviceInfoList(list);
}

TEST(WcsuprS, UpperCasesAsciiLettersWithinTheBuffer) {
  // The accented letter shows that the change stops at ASCII: it must come out as it went in.
  WCHAR text[16] = u"acpi\\pnp0c14\\\u00e9";
  EXPECT_EQ(_wcsupr_s(text, 16), 0);
  EXPECT_EQ(std::u16string(text), u"ACPI\\PNP0C14\\\u00e9");

  // Four letters fill the array and leave no terminator within the given length. The call then
  // empties the string by zeroing its first element and leaves the second one as it was.
  WCHAR full[4] = {u'a', u'b', u'c', u'd'};
  EXPECT_EQ(_wcsupr_s(full, 4), EINVAL);
  EXPECT_EQ(full[0], u'\0');
  EXPECT_EQ(full[1], u'b');
  EXPECT_EQ(_wcsupr_s(nullptr, 4), EINVAL);
}

// The Linux host reads a fake machine's sysfs under PLATFORM_ROOT.
class LinuxAcpiDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("PLATFORM_ROOT");
    // Copied at once, because the pointer from getenv may no longer hold the old value after
    // setenv.
    if (old != nullptr) m_oldRoot = old;
    setenv("PLATFORM_ROOT", files.Root().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset before is removed again; setting it to an empty string would not
    // restore the same state.
    if (m_oldRoot) {
      setenv("PLATFORM_ROOT", m_oldRoot->c_str(), 1);
    } else {
      unsetenv("PLATFORM_ROOT");
    }
  }
  // A null hid or uid leaves that file out, which is how a test makes a device lacking the
  // attribute. The path file is written in either case, so the device's folder exists.
  void Device(const std::string& name, const char* hid, const char* uid) {
    files.WriteFile("sys/bus/acpi/devices/" + name + "/path", "\\_SB_.X\n");
    if (hid != nullptr) files.WriteFile("sys/bus/acpi/devices/" + name + "/hid", hid);
    if (uid != nullptr) files.WriteFile("sys/bus/acpi/devices/" + name + "/uid", uid);
  }
  ScriptedHost files;  // only for its private folder

 private:
  std::optional<std::string> m_oldRoot;
};

TEST_F(LinuxAcpiDevices, ListsEachDeviceWithItsHidAndUidOrInstanceNumber) {
  // The number after the colon is hexadecimal and serves when there is no uid: "0a" becomes 10.
  // Without a hid, the part before the colon is used, so QVN0100:00 becomes QVN0100 with instance
  // 0.
  Device("PNP0C14:01", "PNP0C14\n", "QVN\n");
  Device("PNP0C14:0a", "PNP0C14\n", nullptr);
  Device("QVN0100:00", nullptr, nullptr);
  Device("LNXSYSTM:00", "LNXSYSTM\n", "0\n");
  LinuxHost linux;
  auto devices = linux.SystemDevices();
  ASSERT_NE(devices, nullptr);
  std::vector<std::u16string> ids;
  for (const DeviceRecord& d : *devices) {
    EXPECT_EQ(d.enumerator, u"ACPI");
    ids.push_back(d.instanceId);
  }
  // The order follows the folder names, not the order of creation: LNXSYSTM was made last and
  // comes first. It is not the order of the ids either, as QVN stands before 10.
  EXPECT_EQ(ids, (std::vector<std::u16string>{u"ACPI\\LNXSYSTM\\0", u"ACPI\\PNP0C14\\QVN",
                                              u"ACPI\\PNP0C14\\10", u"ACPI\\QVN0100\\0"}));
}

// A device's hid and uid are read again only when its entry is new (another name or inode).
// The folder is listed again when its times say it may have changed: each step is walked twice,
// once with the folder just changed (a listing the next walk may not answer from) and once with
// its modification time then set back into the past (one it may), and every walk must see the
// step's devices.
TEST_F(LinuxAcpiDevices, SeesDevicesComeGoAndChangeAtTheNextWalk) {
  using namespace std::chrono_literals;
  const std::filesystem::path folder = files.Root() / "sys/bus/acpi/devices";
  // The steps build on one another, so they must run in this order; ids is the whole list expected
  // after the step, not just what it changed.
  const struct {
    const char* name;
    std::function<void()> change;
    std::vector<std::u16string> ids;
  } steps[] = {
      {"one device", [&] { Device("PNP0C14:01", "PNP0C14\n", "QVN\n"); }, {u"ACPI\\PNP0C14\\QVN"}},
      {"a device comes",
       [&] { Device("LNXSYSTM:00", "LNXSYSTM\n", "0\n"); },
       {u"ACPI\\LNXSYSTM\\0", u"ACPI\\PNP0C14\\QVN"}},
      // sysfs never rewrites a present device's attributes; the walk does not read them again.
      {"an attribute rewritten in an unchanged entry",
       [&] { files.WriteFile("sys/bus/acpi/devices/PNP0C14:01/uid", "NEW\n"); },
       {u"ACPI\\LNXSYSTM\\0", u"ACPI\\PNP0C14\\QVN"}},
      // A new entry of the same name, made while the old one still exists, so its inode differs.
      {"the device is added again",
       [&] {
         // The walks start after all four operations are done, so the .new and .old folders are
         // not seen as devices.
         Device("PNP0C14:01.new", "PNP0C14\n", "AGAIN\n");
         std::filesystem::rename(folder / "PNP0C14:01", folder / "PNP0C14:01.old");
         std::filesystem::rename(folder / "PNP0C14:01.new", folder / "PNP0C14:01");
         std::filesystem::remove_all(folder / "PNP0C14:01.old");
       },
       {u"ACPI\\LNXSYSTM\\0", u"ACPI\\PNP0C14\\AGAIN"}},
      {"a device goes",
       [&] { std::filesystem::remove_all(folder / "LNXSYSTM:00"); },
       {u"ACPI\\PNP0C14\\AGAIN"}},
  };
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "times in the past" : "times now");
    // Both rounds share one root, so the second must not start with the devices the first one
    // left.
    std::filesystem::remove_all(folder);
    // Starts an hour back and gains one second a step. After five steps the time is still almost
    // an hour old, yet it differs at each step, so a change can be noticed.
    auto modified = std::filesystem::file_time_type::clock::now() - 1h;
    // A new host for each round, so nothing remembered from the other round can answer a walk.
    LinuxHost linux;
    for (const auto& step : steps) {
      SCOPED_TRACE(step.name);
      step.change();
      // Set after the change, because adding, renaming or removing entries updates the folder's
      // time itself.
      if (settled) std::filesystem::last_write_time(folder, modified += 1s);
      // The second walk finds nothing changed since the first, so it checks that an answer taken
      // from a kept listing is still right.
      for (int walk = 0; walk < 2; ++walk) {
        auto devices = linux.SystemDevices();
        ASSERT_NE(devices, nullptr);
        std::vector<std::u16string> ids;
        for (const DeviceRecord& d : *devices) ids.push_back(d.instanceId);
        EXPECT_EQ(ids, step.ids);
      }
    }
  }
}

TEST_F(LinuxAcpiDevices, NoAcpiFolderMeansNoDeviceList) {
  LinuxHost linux;
  // Null rather than an empty list, so a caller can tell a machine without the folder from one
  // without devices.
  EXPECT_EQ(linux.SystemDevices(), nullptr);
}

}  // namespace
}  // namespace platform
