// Power source and power-button policy: GetSystemPowerStatus and GetCurrentPowerPolicies over
// the scripted host, and how the Linux host reads sysfs power supplies and logind's settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/linux_host.h"
#include "host/linux_power.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"
#include "platform/scripted_host.h"
#include "scoped_env.h"

namespace platform {
namespace {

TEST(GetSystemPowerStatus, ReportsTheHostsLineStatusAndFailsWithoutOne) {
  ScriptedHost host;
  ScopedHost scope(host);
  for (BYTE line : {BYTE{0}, BYTE{1}, BYTE{255}}) {
    host.acLineStatus = line;
    SYSTEM_POWER_STATUS status;
    std::memset(&status, 0xAB, sizeof status);
    ASSERT_TRUE(GetSystemPowerStatus(&status));
    EXPECT_EQ(status.ACLineStatus, line);
    EXPECT_EQ(status.BatteryFlag, 255);
    EXPECT_EQ(status.BatteryLifePercent, 255);
    EXPECT_EQ(status.BatteryLifeTime, 0xFFFFFFFFu);
  }
  host.acLineStatus.reset();
  SYSTEM_POWER_STATUS status{};
  status.ACLineStatus = 7;
  EXPECT_FALSE(GetSystemPowerStatus(&status));
  EXPECT_EQ(status.ACLineStatus, 7) << "a failed call leaves the caller's structure alone";
  EXPECT_FALSE(GetSystemPowerStatus(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetCurrentPowerPolicies, GivesThePowerButtonActionsForMainsAndBattery) {
  ScriptedHost host;
  ScopedHost scope(host);
  host.powerButton = PowerButtonPolicy{PowerActionSleep, PowerActionHibernate};
  GLOBAL_POWER_POLICY global;
  POWER_POLICY policy;
  std::memset(&global, 0xAB, sizeof global);
  ASSERT_TRUE(GetCurrentPowerPolicies(&global, &policy));
  EXPECT_EQ(global.user.PowerButtonAc.Action, PowerActionSleep);
  EXPECT_EQ(global.user.PowerButtonDc.Action, PowerActionHibernate);
  EXPECT_EQ(global.user.PowerButtonAc.Flags, 0u);
  EXPECT_EQ(global.user.PowerButtonAc.EventCode, 0u);
  // Either structure may be left out.
  EXPECT_TRUE(GetCurrentPowerPolicies(&global, nullptr));
  EXPECT_TRUE(GetCurrentPowerPolicies(nullptr, &policy));

  // Without a policy the call fails, and a caller that reads the structure anyway finds
  // "no action" rather than what was in memory before.
  host.powerButton.reset();
  std::memset(&global, 0xAB, sizeof global);
  EXPECT_FALSE(GetCurrentPowerPolicies(&global, &policy));
  EXPECT_EQ(global.user.PowerButtonAc.Action, PowerActionNone);
  EXPECT_EQ(global.user.PowerButtonDc.Action, PowerActionNone);
}

// A fake machine's files, in a private folder.
class LinuxPowerTest : public ::testing::Test {
 public:
  ScriptedHost files;
  void Supply(const std::string& name, const std::string& type, const char* online) {
    files.WriteFile("sys/class/power_supply/" + name + "/type", type);
    if (online != nullptr) files.WriteFile("sys/class/power_supply/" + name + "/online", online);
  }
};

TEST_F(LinuxPowerTest, LineStatusFromTheMainsSupplies) {
  const struct {
    const char* name;
    void (*make)(LinuxPowerTest&);
    BYTE expected;
  } cases[] = {
      {"no power_supply folder", [](LinuxPowerTest&) {}, 255},
      {"mains online", [](LinuxPowerTest& t) { t.Supply("AC", "Mains\n", "1\n"); }, 1},
      {"mains offline, battery",
       [](LinuxPowerTest& t) {
         t.Supply("ADP1", "Mains\n", "0\n");
         t.Supply("BAT0", "Battery\n", "1\n");
       },
       0},
      {"one of two mains online",
       [](LinuxPowerTest& t) {
         t.Supply("AC0", "Mains", "0");
         t.Supply("AC1", "Mains", "1");
       },
       1},
      {"battery and USB only",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", "Battery\n", "1\n");
         t.Supply("ucsi", "USB\n", "1\n");
       },
       255},
      {"mains without an online attribute",
       [](LinuxPowerTest& t) { t.Supply("AC", "Mains", nullptr); }, 255},
      {"mains with a damaged online attribute",
       [](LinuxPowerTest& t) { t.Supply("AC", "Mains", "yes"); }, 255},
      {"type only close to Mains", [](LinuxPowerTest& t) { t.Supply("AC", "mains", "1"); }, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(files.Root() / "sys");
    c.make(*this);
    EXPECT_EQ(ReadAcLineStatus(files.Root()), c.expected);
  }
}

TEST(LogindActions, MapToTheNearestPowerAction) {
  const struct {
    const char* logind;
    std::optional<BYTE> action;
  } cases[] = {
      {"poweroff", PowerActionShutdownOff},
      {"suspend", PowerActionSleep},
      {"hibernate", PowerActionHibernate},
      {"ignore", PowerActionNone},
      {"reboot", PowerActionShutdownReset},
      {"halt", PowerActionShutdown},
      {"kexec", PowerActionShutdownReset},
      {"suspend-then-hibernate", PowerActionSleep},
      {"hybrid-sleep", PowerActionSleep},
      {"sleep", PowerActionSleep},
      {"factory-reset", PowerActionShutdownReset},
      {"lock", PowerActionNone},
      {"Suspend", std::nullopt},
      {"", std::nullopt},
      {"poweroff ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logind);
    EXPECT_EQ(PowerActionFromLogind(c.logind), c.action);
  }
}

TEST(LogindConfig, ReadsHandlePowerKeyOfTheLoginSectionOnly) {
  const struct {
    const char* text;
    BYTE expected;
  } cases[] = {
      {"[Login]\nHandlePowerKey=suspend\n", PowerActionSleep},
      {"[Login]\n  HandlePowerKey = hibernate  \r\n", PowerActionHibernate},
      {"[Login]\n#HandlePowerKey=suspend\n;HandlePowerKey=suspend\n", PowerActionShutdownOff},
      {"HandlePowerKey=suspend\n", PowerActionShutdownOff},  // before any section
      {"[Other]\nHandlePowerKey=suspend\n", PowerActionShutdownOff},
      {"[Login]\nHandlePowerKeyLongPress=suspend\nHandleSuspendKey=ignore\n",
       PowerActionShutdownOff},
      {"[Login]\nHandlePowerKey=suspend\nHandlePowerKey=ignore\n", PowerActionNone},
      {"[Login]\nHandlePowerKey=suspend\nHandlePowerKey=bogus\n", PowerActionSleep},
      {"[Login]\nHandlePowerKey=\\\n  hibernate\n", PowerActionHibernate},
      {"[Login]\nHandlePowerKey=suspend", PowerActionSleep},  // no final line end
      {"[Login]\n=\n[\n\\", PowerActionShutdownOff},
      {"[Login]\nHandlePowerKey=suspend\\", PowerActionShutdownOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BYTE action = PowerActionShutdownOff;
    ApplyLogindConfig(c.text, &action);
    EXPECT_EQ(action, c.expected);
  }
}

TEST_F(LinuxPowerTest, DropInsAreReadInNameOrderAfterTheMainFile) {
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionShutdownOff) << "logind's default";
  files.WriteFile("etc/systemd/logind.conf", "[Login]\nHandlePowerKey=suspend\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionSleep);
  // Written out of order; read as 10-, 20-, 30-.
  files.WriteFile("etc/systemd/logind.conf.d/30-last.conf", "[Login]\nHandlePowerKey=hibernate\n");
  files.WriteFile("etc/systemd/logind.conf.d/10-first.conf", "[Login]\nHandlePowerKey=ignore\n");
  files.WriteFile("etc/systemd/logind.conf.d/20-mid.conf", "[Login]\nHandlePowerKey=poweroff\n");
  // Not drop-ins: another suffix, a hidden file.
  files.WriteFile("etc/systemd/logind.conf.d/90-x.conf.bak", "[Login]\nHandlePowerKey=reboot\n");
  files.WriteFile("etc/systemd/logind.conf.d/.99.conf", "[Login]\nHandlePowerKey=reboot\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionHibernate);
  files.WriteFile("etc/systemd/logind.conf.d/40-bad.conf", "[Login]\nHandlePowerKey=nonsense\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionHibernate);
}

TEST_F(LinuxPowerTest, SettingsPastTheReadLimitAreNotSeen) {
  std::string text = "[Login]\nHandlePowerKey=suspend\n";
  text += std::string(64 * 1024, '#') + "\nHandlePowerKey=ignore\n";
  files.WriteFile("etc/systemd/logind.conf", text);
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionSleep);
}

TEST_F(LinuxPowerTest, LinuxHostReadsUnderItsRootAndGivesOneActionForBothSources) {
  Supply("AC", "Mains\n", "0\n");
  files.WriteFile("etc/systemd/logind.conf.d/power.conf", "[Login]\nHandlePowerKey=hibernate\n");
  testsupport::ScopedEnv root("PLATFORM_ROOT", files.Root().c_str());
  LinuxHost linux;
  EXPECT_EQ(linux.AcLineStatus(), BYTE{0});
  auto policy = linux.PowerButtonActions();
  ASSERT_TRUE(policy.has_value());
  EXPECT_EQ(policy->onMains, PowerActionHibernate);
  EXPECT_EQ(policy->onBattery, PowerActionHibernate);
}

}  // namespace
}  // namespace platform
