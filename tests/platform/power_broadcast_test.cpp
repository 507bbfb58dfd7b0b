// The broadcast of a change of power status: WM_POWERBROADCAST with PBT_APMPOWERSTATUSCHANGE
// reaches every top-level window (owned ones too, children never), once per change of the line
// status or of the battery's low or critical level, and only for changes while a top-level
// window exists. The scripted host's status is changed from script steps, inside the loop's
// wait, as a change comes on a real machine. A status that is only worth reading now and then
// is read when a window timer wakes the loop, not at a wake-up of its own.
#include "user_test_support.h"

namespace {

using user_test::MakeWindow;
using Lines = std::vector<std::string>;

class PowerBroadcastTest : public user_test::UserTest {
 protected:
  SYSTEM_POWER_STATUS& Status() { return *host.powerStatus; }
  // The broadcasts received, with the marks of the steps.
  Lines Broadcasts() const { return user_test::MessageLog::Get().Only({WM_POWERBROADCAST}); }
};

TEST_F(PowerBroadcastTest, AChangeOfLineReachesEveryTopLevelWindowOnce) {
  HWND main = MakeWindow("main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100);
  MakeWindow("owned", WS_POPUP, 10, 10, 50, 50, main);
  MakeWindow("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
  Log().Clear();
  host.Then([this] {
        Log().Mark("unplugged");
        Status().ACLineStatus = AC_LINE_OFFLINE;
      })
      .Then([this] { Log().Mark("nothing new"); })
      .Then([this] {
        Log().Mark("plugged in");
        Status().ACLineStatus = AC_LINE_ONLINE;
      });
  RunScript();
  EXPECT_EQ(Broadcasts(), (Lines{"-- unplugged", "owned WM_POWERBROADCAST 10 0",
                                 "main WM_POWERBROADCAST 10 0", "-- nothing new", "-- plugged in",
                                 "owned WM_POWERBROADCAST 10 0", "main WM_POWERBROADCAST 10 0"}));
}

TEST_F(PowerBroadcastTest, TheLineAndTheBatteryLevelsCountOtherFieldsDoNot) {
  struct Battery {
    BYTE flag;
    BYTE percent;
  };
  constexpr Battery kHigh{BATTERY_FLAG_HIGH, 80};
  constexpr Battery kLow{BATTERY_FLAG_LOW, 20};
  constexpr Battery kCritical{BATTERY_FLAG_CRITICAL, 3};
  const struct {
    const char* what;
    Battery from;  // on battery
    BYTE line;
    Battery to;
    bool broadcast;
  } cases[] = {
      {"the percentage alone", kHigh, AC_LINE_OFFLINE, {BATTERY_FLAG_HIGH, 70}, false},
      {"high to between", kHigh, AC_LINE_OFFLINE, {0, 50}, false},
      {"charging starts",
       kHigh,
       AC_LINE_OFFLINE,
       {BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING, 80},
       false},
      {"low", kHigh, AC_LINE_OFFLINE, kLow, true},
      {"critical", kHigh, AC_LINE_OFFLINE, kCritical, true},
      {"low to critical", kLow, AC_LINE_OFFLINE, kCritical, true},
      {"critical to low", kCritical, AC_LINE_OFFLINE, kLow, true},
      {"critical, charging starts",
       kCritical,
       AC_LINE_OFFLINE,
       {BATTERY_FLAG_CRITICAL | BATTERY_FLAG_CHARGING, 3},
       false},
      {"line unknown", kHigh, AC_LINE_UNKNOWN, kHigh, true},
      {"charge unknown",
       kHigh,
       AC_LINE_OFFLINE,
       {BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.powerStatus =
        SYSTEM_POWER_STATUS{AC_LINE_OFFLINE,      c.from.flag,         c.from.percent, 0,
                            BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};
    HWND w = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
    Log().Clear();
    host.Then([&] {
      Status().ACLineStatus = c.line;
      Status().BatteryFlag = c.to.flag;
      Status().BatteryLifePercent = c.to.percent;
    });
    RunScript();
    EXPECT_EQ(Broadcasts().size(), c.broadcast ? 1u : 0u);
    DestroyWindow(w);
  }
}

TEST_F(PowerBroadcastTest, OnlyChangesWhileATopLevelWindowExistsCount) {
  // A change before the first window is no change to it; an unreadable status is none either.
  Status().ACLineStatus = AC_LINE_OFFLINE;
  HWND first = MakeWindow("first", WS_POPUP, 0, 0, 10, 10);
  Log().Clear();
  host.Then([this] {
        Log().Mark("unreadable");
        host.powerStatus.reset();
      })
      .Then([this] {
        Log().Mark("readable again, as before");
        host.powerStatus = SYSTEM_POWER_STATUS{
            AC_LINE_OFFLINE,      BATTERY_FLAG_NO_BATTERY, BATTERY_PERCENTAGE_UNKNOWN, 0,
            BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};
      })
      .Then([&] {
        // The last window goes; the change comes while there is none, the next window starts
        // from it.
        Log().Mark("without windows");
        DestroyWindow(first);
        Status().ACLineStatus = AC_LINE_ONLINE;
        MakeWindow("second", WS_POPUP, 0, 0, 10, 10);
      })
      .Then([this] { Log().Mark("nothing new"); });
  RunScript();
  EXPECT_EQ(Broadcasts(), (Lines{"-- unreadable", "-- readable again, as before",
                                 "-- without windows", "-- nothing new"}));
}

TEST_F(PowerBroadcastTest, AWindowDestroyedByTheBroadcastIsNotSentTo) {
  // The front window's handler destroys the window behind it.
  HWND back = MakeWindow("back", WS_POPUP, 0, 0, 10, 10);
  HWND front = MakeWindow("front", WS_POPUP, 0, 0, 10, 10);
  user_test::SetBehaviour(front, [back](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_POWERBROADCAST) DestroyWindow(back);
    return false;
  });
  Log().Clear();
  host.Then([this] { Status().ACLineStatus = AC_LINE_OFFLINE; });
  RunScript();
  EXPECT_EQ(Broadcasts(), (Lines{"front WM_POWERBROADCAST 10 0"}));
}

// A host whose status is worth reading again once a period, as the Linux host's power-supply
// files are; it records when it read the status.
class PeriodicStatusHost : public platform::ScriptedHost {
 public:
  static constexpr std::uint64_t kPeriodMs = 1000;
  void StartPowerWatch() override { m_readMs = nowMs; }
  platform::PowerWakeSources PowerWake() override {
    const std::uint64_t due = m_readMs + kPeriodMs;
    return {-1, due > nowMs ? due - nowMs : 0, kPeriodMs};
  }
  bool PowerStatusMayHaveChanged() override {
    if (nowMs < m_readMs + kPeriodMs) return false;
    m_readMs = nowMs;
    reads.push_back(nowMs);
    return true;
  }
  std::vector<std::uint64_t> reads;

 private:
  std::uint64_t m_readMs = 0;
};

TEST(PowerStatusRecheck, RidesOnAWindowTimerAndWakesAnIdleLoopOnlyWithoutOne) {
  const struct {
    const char* what;
    UINT timerMs;  // 0: no window timer
    int waits;
    std::vector<std::uint64_t> wakes;  // after the window's creation
    std::vector<std::uint64_t> reads;
  } cases[] = {
      {"a 300 ms timer", 300, 8, {300, 600, 900, 1200, 1500, 1800, 2100, 2400}, {1200, 2400}},
      {"no timer", 0, 3, {1000, 2000, 3000}, {1000, 2000, 3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PeriodicStatusHost host;
    host.onScriptError = [](const std::string& message) { ADD_FAILURE() << message; };
    platform::ScopedHost scope(host);
    const std::uint64_t start = host.nowMs;
    HWND w = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
    if (c.timerMs != 0) SetTimer(w, 1, c.timerMs, nullptr);
    std::vector<std::uint64_t> wakes;
    for (int i = 0; i < c.waits; ++i) {
      host.AdvanceToNextTimer().Then([&] { wakes.push_back(host.nowMs - start); });
    }
    host.Then([] { PostQuitMessage(0); });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0)) DispatchMessageW(&m);
    for (std::uint64_t& read : host.reads) read -= start;
    EXPECT_EQ(wakes, c.wakes);
    EXPECT_EQ(host.reads, c.reads);
    DestroyWindow(w);
  }
}

}  // namespace
