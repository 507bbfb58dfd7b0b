// The Linux host's watch of the power status, with real time and a real bus: UPower on the
// tests' private bus (the fake UPower), whose OnBattery decides the line and whose news wakes an
// idle message loop; without UPower (or without a bus, or with one that never answers), the
// power-supply files of a fake machine, read again while a window exists. The fake machine's files
// always say mains, so each broadcast shows where its status came from. Every wait ends on the
// broadcast, or fails on a timer far beyond it. A bus that hangs costs the first window one
// budget in all, whichever service was asked on it first.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "harness/bus/fake_upower.h"
#include "harness/bus/private_bus.h"
#include "harness/bus/silent_socket.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"
#include "user_test_support.h"

namespace platform {
namespace {

using harness::FakeUPower;
using harness::ScopedEnv;

// Far beyond a second: reached only when the change was never seen.
constexpr UINT kDeadlineMs = 20000;
constexpr UINT_PTR kDeadlineTimer = 1;

// The line status GetSystemPowerStatus reports now.
BYTE LineStatusNow() {
  SYSTEM_POWER_STATUS status{};
  EXPECT_TRUE(GetSystemPowerStatus(&status));
  return status.ACLineStatus;
}

class PowerWatchOnLinux : public ::testing::Test {
 protected:
  PowerWatchOnLinux() {
    files.WriteFile("sys/class/power_supply/AC/type", "Mains\n");
    files.WriteFile("sys/class/power_supply/AC/online", "1\n");
  }

  // Runs the message loop with one window whose handler `onBroadcast` is given the line status
  // of each broadcast (and its number, from 1) and answers whether the loop is to end. Returns
  // the line statuses broadcast; the deadline ends the loop with a failure.
  std::vector<BYTE> LinesBroadcast(const std::function<void()>& afterWindow,
                                   const std::function<bool(int, BYTE)>& onBroadcast) {
    LinuxHost linux;
    ScopedHost scope(linux);
    std::vector<BYTE> lines;
    HWND w = user_test::MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
    user_test::SetBehaviour(w, [&](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
      if (m == WM_TIMER && wParam == kDeadlineTimer) {
        ADD_FAILURE() << "no broadcast in time";
        PostQuitMessage(1);
      } else if (m == WM_POWERBROADCAST && wParam == PBT_APMPOWERSTATUSCHANGE) {
        lines.push_back(LineStatusNow());
        if (onBroadcast(static_cast<int>(lines.size()), lines.back())) {
          KillTimer(h, kDeadlineTimer);
          PostQuitMessage(0);
        }
      }
      return false;
    });
    SetTimer(w, kDeadlineTimer, kDeadlineMs, nullptr);
    afterWindow();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    DestroyWindow(w);
    return lines;
  }

  ScriptedHost files;  // only for its private folder
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv display{"PLATFORM_DISPLAY", "headless"};
};

TEST_F(PowerWatchOnLinux, UPowersOnBatteryDecidesTheLineAndEachFlipIsBroadcastOnce) {
  harness::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", bus.Address().c_str());
  FakeUPower upower(bus.Address());
  ASSERT_TRUE(upower.Serving()) << upower.Error();

  std::optional<BYTE> before;
  const std::vector<BYTE> lines = LinesBroadcast(
      [&] {
        before = LineStatusNow();
        upower.SetOnBattery(true);
      },
      [&](int count, BYTE) {
        if (count == 1) {
          // A battery's news alone wakes the loop but is no change; the flip back is one.
          upower.SetPercentage(50);
          upower.SetOnBattery(false);
        }
        return count == 2;
      });
  EXPECT_EQ(before, AC_LINE_ONLINE);
  EXPECT_EQ(lines, (std::vector<BYTE>{AC_LINE_OFFLINE, AC_LINE_ONLINE}));
}

TEST_F(PowerWatchOnLinux, WhenUPowerLeavesTheBusTheFilesDecideAtOnce) {
  harness::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", bus.Address().c_str());
  std::optional<FakeUPower> upower(std::in_place, bus.Address(), true);
  ASSERT_TRUE(upower->Serving()) << upower->Error();

  std::optional<BYTE> before;
  const std::vector<BYTE> lines = LinesBroadcast(
      [&] {
        before = LineStatusNow();
        upower.reset();
      },
      [](int, BYTE) { return true; });
  EXPECT_EQ(before, AC_LINE_OFFLINE) << "UPower's word";
  EXPECT_EQ(lines, (std::vector<BYTE>{AC_LINE_ONLINE})) << "the files' word";
}

TEST_F(PowerWatchOnLinux, WithoutUPowerTheFilesAreReadAgainWhileAWindowExists) {
  // UPower saying "on battery" where only sd-bus's own idea of the system bus leads.
  harness::PrivateBus machineBus;
  ASSERT_FALSE(machineBus.Address().empty()) << machineBus.Error();
  FakeUPower upower(machineBus.Address(), true);
  ASSERT_TRUE(upower.Serving()) << upower.Error();
  ScopedEnv systemBus("DBUS_SYSTEM_BUS_ADDRESS", machineBus.Address().c_str());
  harness::PrivateBus emptyBus;
  ASSERT_FALSE(emptyBus.Address().empty()) << emptyBus.Error();
  harness::SilentSocket silent(files.Root() / "silent");
  ASSERT_TRUE(silent.Listening());

  const struct {
    const char* what;
    std::string address;
  } cases[] = {
      {"a fake root: no bus", ""},
      {"a bus without UPower", emptyBus.Address()},
      {"a bus that never answers", silent.Address()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", c.address.empty() ? nullptr : c.address.c_str());
    files.WriteFile("sys/class/power_supply/AC/online", "1\n");
    std::optional<BYTE> before;
    const std::vector<BYTE> lines = LinesBroadcast(
        [&] {
          before = LineStatusNow();
          files.WriteFile("sys/class/power_supply/AC/online", "0\n");
        },
        [](int, BYTE) { return true; });
    EXPECT_EQ(before, AC_LINE_ONLINE);
    EXPECT_EQ(lines, (std::vector<BYTE>{AC_LINE_OFFLINE}));
  }
}

TEST_F(PowerWatchOnLinux, UPowerThatDidNotAnswerInTimeIsNotAskedAgain) {
  harness::SilentSocket silent(files.Root() / "silent");
  ASSERT_TRUE(silent.Listening());
  ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", silent.Address().c_str());
  LinuxHost linux;
  ScopedHost scope(linux);
  // Each first window starts the watch; only the first start goes to the bus.
  for (const char* name : {"first", "second", "third"}) {
    DestroyWindow(user_test::MakeWindow(name, WS_POPUP, 0, 0, 10, 10));
  }
  EXPECT_EQ(silent.TakeConnections(), 1);
}

// The questions a popup asks before its first window (the power key, its session), then that
// window, which starts the watch. Answers the line status while the window is shown.
BYTE FirstWindow(LinuxHost& linux) {
  ScopedHost scope(linux);
  linux.PowerButtonActions();
  linux.ActiveConsoleSessionId();
  HWND w = user_test::MakeWindow("first", WS_POPUP, 0, 0, 10, 10);
  const BYTE line = LineStatusNow();
  DestroyWindow(w);
  return line;
}

TEST_F(PowerWatchOnLinux, ABusOnWhichLogindRanOutOfTimeIsNotAskedForUPower) {
  harness::SilentSocket silent(files.Root() / "silent");
  ASSERT_TRUE(silent.Listening());
  ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", silent.Address().c_str());
  LinuxHost linux;
  EXPECT_EQ(FirstWindow(linux), AC_LINE_ONLINE) << "the files' word";
  EXPECT_EQ(silent.TakeConnections(), 1);
}

TEST_F(PowerWatchOnLinux, AStoppedBusDaemonHoldsTheFirstWindowForOneBudgetInAll) {
  harness::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  ScopedEnv busAddress("PLATFORM_SYSTEM_BUS", bus.Address().c_str());
  FakeUPower upower(bus.Address(), true);
  ASSERT_TRUE(upower.Serving()) << upower.Error();
  bus.Stop();
  LinuxHost linux;
  // Each question that waits on the stopped daemon waits its whole budget, so the span of the
  // host's waits tells how many did.
  const auto start = std::chrono::steady_clock::now();
  const BYTE line = FirstWindow(linux);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(2 * kBusBudgetMs));
  EXPECT_EQ(line, AC_LINE_ONLINE) << "the files' word, not UPower's";
}

}  // namespace
}  // namespace platform
