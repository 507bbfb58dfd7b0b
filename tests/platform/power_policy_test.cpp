// Power source and power-button policy: GetSystemPowerStatus and GetCurrentPowerPolicies over
// the scripted host, and how the Linux host reads sysfs power supplies and logind's settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "linux/power.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"
#include "platform/scripted_host.h"

namespace platform {
namespace {

// Checks what the two power queries return and how the Linux host builds its answers from files.
// The first two tests set powerStatus and powerButton on a ScriptedHost and read them back through
// the calls, including the failure when there is none. Most of the rest write a fake machine below
// files.Root() and pass that folder to ReadPowerStatus or ReadPowerKeyAction; later files change
// the next answer, so the order of writes and reads matters. Two table tests take logind's words
// and configuration text without files. The last test joins the parts through LinuxHost, with
// PLATFORM_ROOT naming the folder.
TEST(GetSystemPowerStatus, ReportsTheHostsStatusAndFailsWithoutOne) {
  ScriptedHost host;
  ScopedHost scope(host);
  SYSTEM_POWER_STATUS status;
  // Filled with a pattern so that a field the call failed to write can't pass for a right one.
  std::memset(&status, 0xAB, sizeof status);
  ASSERT_TRUE(GetSystemPowerStatus(&status));
  EXPECT_EQ(status.ACLineStatus, AC_LINE_ONLINE);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_NO_BATTERY);

  // Values in field order: line offline, low battery, 20 percent, system flag, then 3600 of 18000
  // seconds left, which is the same 20 percent.
  host.powerStatus = SYSTEM_POWER_STATUS{0, BATTERY_FLAG_LOW, 20, 0, 3600, 18000};
  ASSERT_TRUE(GetSystemPowerStatus(&status));
  EXPECT_EQ(status.ACLineStatus, 0);
  EXPECT_EQ(status.BatteryFlag, BATTERY_FLAG_LOW);
  EXPECT_EQ(status.BatteryLifePercent, 20);
  EXPECT_EQ(status.SystemStatusFlag, 0);
  EXPECT_EQ(status.BatteryLifeTime, 3600u);
  EXPECT_EQ(status.BatteryFullLifeTime, 18000u);

  host.powerStatus.reset();
  // A marker that is no line status, so any write by the failing call shows.
  status.ACLineStatus = 7;
  EXPECT_FALSE(GetSystemPowerStatus(&status));
  EXPECT_EQ(status.ACLineStatus, 7) << "a failed call leaves the caller's structure alone";
  // The host still has no status here, yet the error expected is the one for the null pointer.
  EXPECT_FALSE(GetSystemPowerStatus(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(GetCurrentPowerPolicies, GivesThePowerButtonActionsForMainsAndBattery) {
  ScriptedHost host;
  ScopedHost scope(host);
  // Two different actions, so that swapping mains and battery would be noticed.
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
  // Filled again so that "no action" must come from the failed call itself. Unlike
  // GetSystemPowerStatus, this one writes to the structure when it fails.
  std::memset(&global, 0xAB, sizeof global);
  EXPECT_FALSE(GetCurrentPowerPolicies(&global, &policy));
  EXPECT_EQ(global.user.PowerButtonAc.Action, PowerActionNone);
  EXPECT_EQ(global.user.PowerButtonDc.Action, PowerActionNone);
}

// A fake machine's files, in a private folder.
class LinuxPowerTest : public ::testing::Test {
 public:
  ScriptedHost files;
  // One supply folder with its attributes, "name=value" each.
  void Supply(const std::string& name, std::initializer_list<const char*> attributes) {
    for (std::string attribute : attributes) {
      // Splits at the first '=': "online=1" for AC becomes the file
      // sys/class/power_supply/AC/online holding "1" and a line end, as sysfs would show it. An
      // attribute must contain '=', or the whole text would serve as both name and value.
      const std::size_t eq = attribute.find('=');
      files.WriteFile("sys/class/power_supply/" + name + "/" + attribute.substr(0, eq),
                      attribute.substr(eq + 1) + "\n");
    }
  }
};

// Expected in both time columns whenever no running time can be worked out.
constexpr DWORD kUnknownTime = BATTERY_LIFE_UNKNOWN;

TEST_F(LinuxPowerTest, PowerStatusFromTheSupplies) {
  using Make = void (*)(LinuxPowerTest&);
  const struct {
    const char* name;
    // A plain function pointer: the lambdas capture nothing and get the fixture as their argument.
    Make make;
    // In field order: line (1 mains, 0 battery, 255 unknown), battery flag (128 no battery),
    // percent (255 unknown), system flag, seconds left, seconds when full.
    SYSTEM_POWER_STATUS expected;
  } cases[] = {
      // No battery: a desktop (or a container), on mains whatever else is there.
      {"no power_supply folder",
       [](LinuxPowerTest&) {},
       {1, BATTERY_FLAG_NO_BATTERY, 255, 0, kUnknownTime, kUnknownTime}},
      {"USB supply only",
       [](LinuxPowerTest& t) {
         // A USB supply doesn't count as mains, so its online=0 doesn't take the machine off the
         // line.
         t.Supply("ucsi", {"type=USB", "online=0"});
       },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"a mouse's battery only",
       [](LinuxPowerTest& t) {
         // scope=Device marks the battery of a peripheral. Counting it would report the desktop as
         // running on a battery at 40 percent.
         t.Supply("hidpp_battery_0",
                  {"type=Battery", "scope=Device", "status=Discharging", "capacity=40"});
       },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"an empty battery slot",
       [](LinuxPowerTest& t) {
         // A slot that reports present=0 counts as no battery at all.
         t.Supply("BAT1", {"type=Battery", "present=0"});
       },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      // Mains supplies decide the line.
      {"mains online",
       [](LinuxPowerTest& t) {
         t.Supply("AC", {"type=Mains", "online=1"});
       },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"one of two mains online",
       [](LinuxPowerTest& t) {
         // One mains supply online is enough, whatever the other says.
         t.Supply("AC0", {"type=Mains", "online=0"});
         t.Supply("AC1", {"type=Mains", "online=1"});
       },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"mains without an online attribute",
       [](LinuxPowerTest& t) { t.Supply("AC", {"type=Mains"}); },
       {255, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"mains with a damaged online attribute",
       [](LinuxPowerTest& t) {
         // A value that can't be read gives an unknown line, not an offline one.
         t.Supply("AC", {"type=Mains", "online=yes"});
       },
       {255, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"type only close to Mains",
       [](LinuxPowerTest& t) { t.Supply("AC", {"type=mains"}); },
       {1, 128, 255, 0, kUnknownTime, kUnknownTime}},
      {"mains offline, battery discharging at 10 W",
       [](LinuxPowerTest& t) {
         // The energies win over capacity=49: 20 of 40 Wh is 50 percent. At 10 W that leaves 2
         // hours, 7200 seconds, and a full battery would last 4 hours, 14400.
         t.Supply("ADP1", {"type=Mains", "online=0"});
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "energy_now=20000000",
                           "energy_full=40000000", "power_now=10000000", "capacity=49"});
       },
       {0, 0, 50, 0, 7200, 14400}},
      {"mains online beats a battery that says it discharges",
       [](LinuxPowerTest& t) {
         // The mains entry decides the line, and the battery's own status is used for it only when
         // there is no such entry.
         t.Supply("AC", {"type=Mains", "online=1"});
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=80"});
       },
       {1, BATTERY_FLAG_HIGH, 80, 0, kUnknownTime, kUnknownTime}},
      // Batteries without a mains entry: their status decides the line.
      {"battery discharging, charge and current",
       [](LinuxPowerTest& t) {
         // Charge and current serve when energy and power are absent. The sign of the current is
         // ignored: 1 Ah at 2 A gives 1800 seconds, 4 Ah gives 7200, and 1 of 4 Ah is 25 percent.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "charge_now=1000000",
                           "charge_full=4000000", "current_now=-2000000"});
       },
       {0, BATTERY_FLAG_LOW, 25, 0, 1800, 7200}},
      {"battery charging",
       [](LinuxPowerTest& t) {
         // There is a power reading, but it is filling the battery, so no running time is derived
         // from it.
         t.Supply("BAT0", {"type=Battery", "status=Charging", "capacity=70", "power_now=5000000",
                           "energy_now=28000000", "energy_full=40000000"});
       },
       {1, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING, 70, 0, kUnknownTime, kUnknownTime}},
      {"battery full",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", {"type=Battery", "status=Full", "capacity=100"});
       },
       {1, BATTERY_FLAG_HIGH, 100, 0, kUnknownTime, kUnknownTime}},
      {"battery not charging at 50 percent",
       [](LinuxPowerTest& t) {
         // "Not charging" still means mains; only a discharging battery puts the line offline.
         t.Supply("BAT0", {"type=Battery", "status=Not charging", "capacity=50"});
       },
       {1, 0, 50, 0, kUnknownTime, kUnknownTime}},
      {"battery in an unknown state",
       [](LinuxPowerTest& t) {
         // An unknown status leaves the line unknown, while the level still follows from the
         // capacity.
         t.Supply("BAT0", {"type=Battery", "status=Unknown", "capacity=4"});
       },
       {255, BATTERY_FLAG_CRITICAL, 4, 0, kUnknownTime, kUnknownTime}},
      {"battery without a status or a charge",
       [](LinuxPowerTest& t) { t.Supply("BAT0", {"type=Battery"}); },
       {255, BATTERY_FLAG_UNKNOWN, 255, 0, kUnknownTime, kUnknownTime}},
      {"two batteries, one charging",
       [](LinuxPowerTest& t) {
         // Without energies the percentages are averaged: (10 + 30) / 2 is 20, which is low. The
         // one charging battery sets both the line and the charging flag.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=10"});
         t.Supply("BAT1", {"type=Battery", "status=Charging", "capacity=30"});
       },
       {1, BATTERY_FLAG_LOW | BATTERY_FLAG_CHARGING, 20, 0, kUnknownTime, kUnknownTime}},
      {"two batteries discharging, energies add up",
       [](LinuxPowerTest& t) {
         // Sums come before the division: 36 of 60 Wh is 60 percent, and at 6 + 0 W that gives
         // 21600 seconds left and 36000 when full. Averaging the two percentages, 75 and 30, would
         // give 53.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "energy_now=30000000",
                           "energy_full=40000000", "power_now=6000000"});
         t.Supply("BAT1", {"type=Battery", "status=Discharging", "energy_now=6000000",
                           "energy_full=20000000", "power_now=0"});
       },
       {0, 0, 60, 0, 21600, 36000}},
      {"discharging without a drain gives no times",
       [](LinuxPowerTest& t) {
         // 39 of 40 is 97.5 percent and is rounded up to 98. With no power_now there is nothing to
         // divide by.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "energy_now=39000000",
                           "energy_full=40000000"});
       },
       {0, BATTERY_FLAG_HIGH, 98, 0, kUnknownTime, kUnknownTime}},
      // The levels' edges: high above 66, low below 33, critical below 5.
      {"just above the high level",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=67"});
       },
       {0, BATTERY_FLAG_HIGH, 67, 0, kUnknownTime, kUnknownTime}},
      {"at the high level",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=66"});
       },
       {0, 0, 66, 0, kUnknownTime, kUnknownTime}},
      {"just below the low level",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=32"});
       },
       {0, BATTERY_FLAG_LOW, 32, 0, kUnknownTime, kUnknownTime}},
      {"at the critical level",
       [](LinuxPowerTest& t) {
         // The edge is exclusive: 5 is still low, and only 4 is critical.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=5"});
       },
       {0, BATTERY_FLAG_LOW, 5, 0, kUnknownTime, kUnknownTime}},
      {"just below the critical level",
       [](LinuxPowerTest& t) {
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "capacity=4"});
       },
       {0, BATTERY_FLAG_CRITICAL, 4, 0, kUnknownTime, kUnknownTime}},
      {"a damaged amount falls back to the capacity",
       [](LinuxPowerTest& t) {
         // One unreadable energy drops the pair, so the percentage comes from capacity and no time
         // is given despite the power reading. It also tests the low edge, as 33 is not below 33.
         t.Supply("BAT0", {"type=Battery", "status=Discharging", "energy_now=lots",
                           "energy_full=40000000", "power_now=1000000", "capacity=33"});
       },
       {0, 0, 33, 0, kUnknownTime, kUnknownTime}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's supplies; a leftover AC or BAT0 would change the line and the
    // sums of the next one.
    std::filesystem::remove_all(files.Root() / "sys");
    c.make(*this);
    const SYSTEM_POWER_STATUS status = ReadPowerStatus(files.Root());
    EXPECT_EQ(status.ACLineStatus, c.expected.ACLineStatus);
    EXPECT_EQ(status.BatteryFlag, c.expected.BatteryFlag);
    EXPECT_EQ(status.BatteryLifePercent, c.expected.BatteryLifePercent);
    EXPECT_EQ(status.SystemStatusFlag, 0);
    EXPECT_EQ(status.BatteryLifeTime, c.expected.BatteryLifeTime);
    EXPECT_EQ(status.BatteryFullLifeTime, c.expected.BatteryFullLifeTime);
  }
}

TEST(LogindActions, MapToTheNearestPowerAction) {
  // Sleep variants fold into PowerActionSleep, and kexec and factory-reset count as restarts. A
  // known word without a power action, such as lock, gives PowerActionNone, whereas nullopt means
  // that the word isn't known. The match is exact: a capital letter or a trailing space is enough
  // to miss.
  const struct {
    const char* logind;
    std::optional<POWER_ACTION> action;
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
  // The last valid value wins: suspend then ignore gives None, but suspend then bogus stays Sleep.
  // Spaces and a carriage return around the value are dropped, and a backslash at a line's end
  // joins the next line to it. A backslash that ends the text has no line to join, and that
  // setting is not applied.
  const struct {
    const char* text;
    POWER_ACTION expected;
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
    // Set beforehand because ApplyLogindConfig changes the action only when it finds a valid
    // setting; rows expecting ShutdownOff check that it was left alone.
    POWER_ACTION action = PowerActionShutdownOff;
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
  // The last name wins over the main file and the earlier drop-ins: suspend, ignore, poweroff,
  // then hibernate. If either 90-x.conf.bak or .99.conf were read, the answer could be a restart.
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionHibernate);
  files.WriteFile("etc/systemd/logind.conf.d/40-bad.conf", "[Login]\nHandlePowerKey=nonsense\n");
  // An invalid value in a later file doesn't undo the valid one before it, nor bring back the
  // default.
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionHibernate);
}

TEST_F(LinuxPowerTest, DropInsComeFromLogindsWholeSearchPathInNameOrder) {
  // The distribution's defaults stand in for a missing main file in etc, and only then.
  files.WriteFile("usr/lib/systemd/logind.conf", "[Login]\nHandlePowerKey=suspend\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionSleep);
  // A file that sets nothing is enough to replace the distribution's one, so the answer returns to
  // logind's default.
  files.WriteFile("etc/systemd/logind.conf", "[Login]\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionShutdownOff);

  // Names order the drop-ins across the folders: 10 (usr/lib), 20 (run), 30 (usr/local/lib).
  files.WriteFile("usr/lib/systemd/logind.conf.d/10-a.conf", "[Login]\nHandlePowerKey=halt\n");
  files.WriteFile("run/systemd/logind.conf.d/20-b.conf", "[Login]\nHandlePowerKey=reboot\n");
  files.WriteFile("usr/local/lib/systemd/logind.conf.d/30-c.conf",
                  "[Login]\nHandlePowerKey=hibernate\n");
  // The name decides, not the folder: 30-c.conf is applied last.
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionHibernate);
  // A drop-in in an earlier folder hides the one of the same name in a later folder.
  files.WriteFile("etc/systemd/logind.conf.d/30-c.conf", "[Login]\nHandlePowerKey=ignore\n");
  // The file in etc takes the place of the one in usr/local/lib, so hibernate is no longer seen.
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionNone);
  files.WriteFile("run/systemd/logind.conf.d/30-c.conf", "[Login]\nHandlePowerKey=suspend\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionNone) << "etc hides run";
  // Masked: a link to /dev/null hides the name and reads as nothing.
  std::filesystem::remove(files.Root() / "etc/systemd/logind.conf.d/30-c.conf");
  // With both copies gone, only the link made next stands before the file in usr/local/lib. The
  // copy in etc had to go in any case, as create_symlink fails on an existing name.
  std::filesystem::remove(files.Root() / "run/systemd/logind.conf.d/30-c.conf");
  std::filesystem::create_symlink("/dev/null",
                                  files.Root() / "etc/systemd/logind.conf.d/30-c.conf");
  // The masked name hides the hibernate in usr/local/lib too, which leaves 10-a.conf with halt and
  // then 20-b.conf with reboot.
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionShutdownReset);
}

TEST_F(LinuxPowerTest, OnlyTheFirstDropInsByNameAreRead) {
  // 1 030 drop-ins: the 1 024 first by name are read, whatever order the folder lists them in.
  for (int i = 0; i < 1030; ++i) {
    char name[32];
    // Padded with zeros so that the order by name is the order by number: 0999 comes before 1000.
    std::snprintf(name, sizeof name, "%04d.conf", i);
    files.WriteFile(std::string("etc/systemd/logind.conf.d/") + name, "");
  }
  // Names start at 0000, so 1023 is the 1 024th and the last one read. The two after it carry
  // other actions, so reading too far would show as hibernate or ignore.
  files.WriteFile("etc/systemd/logind.conf.d/1023.conf", "[Login]\nHandlePowerKey=suspend\n");
  files.WriteFile("etc/systemd/logind.conf.d/1024.conf", "[Login]\nHandlePowerKey=hibernate\n");
  files.WriteFile("etc/systemd/logind.conf.d/1029.conf", "[Login]\nHandlePowerKey=ignore\n");
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionSleep);
}

TEST_F(LinuxPowerTest, SettingsPastTheReadLimitAreNotSeen) {
  std::string text = "[Login]\nHandlePowerKey=suspend\n";
  // The long comment line puts the second setting at byte 31 + 65536 + 1, past 64 KiB. If it were
  // read it would win as the later one and give None.
  text += std::string(64 * 1024, '#') + "\nHandlePowerKey=ignore\n";
  files.WriteFile("etc/systemd/logind.conf", text);
  EXPECT_EQ(ReadPowerKeyAction(files.Root()), PowerActionSleep);
}

TEST_F(LinuxPowerTest, LinuxHostReadsUnderItsRootAndGivesOneActionForBothSources) {
  Supply("AC", {"type=Mains", "online=0"});
  files.WriteFile("etc/systemd/logind.conf.d/power.conf", "[Login]\nHandlePowerKey=hibernate\n");
  // Set before the host is created, so that it looks at the fake machine and not the real one.
  harness::ScopedEnv root("PLATFORM_ROOT", files.Root().c_str());
  LinuxHost linux;
  auto status = linux.PowerStatus();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->ACLineStatus, AC_LINE_OFFLINE);
  auto policy = linux.PowerButtonActions();
  ASSERT_TRUE(policy.has_value());
  // logind's HandlePowerKey makes no difference between mains and battery, so its one value must
  // appear in both fields.
  EXPECT_EQ(policy->onMains, PowerActionHibernate);
  EXPECT_EQ(policy->onBattery, PowerActionHibernate);
}

}  // namespace
}  // namespace platform
