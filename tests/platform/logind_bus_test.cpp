// The Linux host asking logind over D-Bus: a private dbus-daemon with the tests' fake logind on
// it, set per case, and the host pointed at that bus. The fake machine's files always say
// something else, so each answer shows where it came from: the bus while logind answers there,
// the files when the bus or logind is missing or the bus never answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness/bus/fake_logind.h"
#include "harness/bus/private_bus.h"
#include "harness/bus/silent_socket.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/input_desktop.h"
#include "platform/scripted_host.h"
#include "platform/wts_session.h"

namespace platform {
namespace {

using harness::FakeLogind;
using harness::FakeLogindState;
using harness::FakeSession;
using harness::ScopedEnv;

constexpr DWORD kNoSession = 0xFFFFFFFF;

class LogindOverBus : public ::testing::Test {
 protected:
  LogindOverBus() {
    // The files: power key "halt", and session 9, active and unlocked.
    files.WriteFile("etc/systemd/logind.conf", "[Login]\nHandlePowerKey=halt\n");
    files.WriteFile("proc/self/sessionid", "9\n");
    files.WriteFile("run/systemd/sessions/9", "STATE=active\nREMOTE=0\n");
  }

  void SetUp() override { ASSERT_FALSE(bus.Address().empty()) << bus.Error(); }

  // Starts the fake logind with these answers.
  FakeLogind& Logind(const FakeLogindState& state) {
    logind.emplace(bus.Address());
    EXPECT_TRUE(logind->Serving()) << logind->Error();
    logind->Set(state);
    return *logind;
  }

  ScriptedHost files;  // only for its private folder
  harness::PrivateBus bus;
  std::optional<FakeLogind> logind;
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv busAddress{"PLATFORM_SYSTEM_BUS", bus.Address().c_str()};
  ScopedEnv display{"PLATFORM_DISPLAY", "headless"};
  ScopedEnv sessionId{"XDG_SESSION_ID", nullptr};
};

TEST_F(LogindOverBus, ThePowerKeyIsTheRunningLogindsSetting) {
  const struct {
    const char* handlePowerKey;
    POWER_ACTION expected;
  } cases[] = {
      {"suspend", PowerActionSleep},           {"hibernate", PowerActionHibernate},
      {"poweroff", PowerActionShutdownOff},    {"ignore", PowerActionNone},
      {"no-such-action", PowerActionShutdown},  // not logind's word: the files decide
  };
  FakeLogind& fake = Logind({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handlePowerKey);
    FakeLogindState state;
    state.handlePowerKey = c.handlePowerKey;
    fake.Set(state);
    LinuxHost linux;
    auto policy = linux.PowerButtonActions();
    ASSERT_TRUE(policy.has_value());
    EXPECT_EQ(policy->onMains, c.expected);
    EXPECT_EQ(policy->onBattery, c.expected);
  }
}

TEST_F(LogindOverBus, TheSessionsStateAndLockComeFromLogind) {
  const struct {
    const char* what;
    FakeSession session;
    std::optional<DWORD> connectState;
    bool desktopOpens;
  } cases[] = {
      {"active, unlocked", {"7", true, false, "active", false}, WTSActive, true},
      {"active, locked", {"7", true, false, "active", true}, WTSActive, false},
      {"in the background of its seat",
       {"7", false, false, "online", false},
       WTSDisconnected,
       true},
      {"opening", {"7", false, false, "opening", false}, WTSInit, true},
      {"remote", {"7", true, true, "active", false}, WTSDisconnected, true},
      {"closing and locked", {"7", false, false, "closing", true}, WTSDisconnected, false},
  };
  FakeLogind& fake = Logind({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLogindState state;
    state.session = c.session;
    fake.Set(state);
    LinuxHost linux;
    ScopedHost scope(linux);
    EXPECT_EQ(WTSGetActiveConsoleSessionId(), 7u) << "the files say 9";
    EXPECT_EQ(linux.SessionConnectState(7), c.connectState);
    const HDESK desktop = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
    EXPECT_EQ(desktop != nullptr, c.desktopOpens);
    if (desktop != nullptr) CloseDesktop(desktop);
  }
}

TEST_F(LogindOverBus, WithoutASessionForTheProcessXdgSessionIdNamesIt) {
  FakeLogindState state;
  state.sessionForEveryPid = false;
  state.session->lockedHint = true;
  Logind(state);
  {
    LinuxHost linux;
    EXPECT_EQ(linux.ActiveConsoleSessionId(), kNoSession) << "logind knows of none: no files";
    EXPECT_TRUE(linux.InputDesktopOpenable()) << "no session: the display decides";
  }
  ScopedEnv named("XDG_SESSION_ID", "7");
  LinuxHost linux;
  EXPECT_EQ(linux.ActiveConsoleSessionId(), 7u);
  EXPECT_FALSE(linux.InputDesktopOpenable());
  EXPECT_EQ(linux.SessionConnectState(8), std::nullopt) << "logind has no session 8";
}

TEST_F(LogindOverBus, ASessionNotNamedByANumberLeavesTheIdToTheKernel) {
  FakeLogindState state;
  state.session->id = "c1";
  Logind(state);
  LinuxHost linux;
  EXPECT_EQ(linux.ActiveConsoleSessionId(), 9u);
}

// What the files say: power key "halt", session 9 active and unlocked.
void ExpectTheFilesAnswer(LinuxHost& linux) {
  auto policy = linux.PowerButtonActions();
  ASSERT_TRUE(policy.has_value());
  EXPECT_EQ(policy->onMains, PowerActionShutdown);
  EXPECT_EQ(linux.ActiveConsoleSessionId(), 9u);
  EXPECT_EQ(linux.SessionConnectState(9), DWORD{WTSActive});
  EXPECT_TRUE(linux.InputDesktopOpenable());
}

TEST_F(LogindOverBus, WhenLogindCannotBeAskedTheFilesAnswer) {
  harness::SilentSocket silent(files.Root() / "silent");
  ASSERT_TRUE(silent.Listening());
  const std::string noBus = "unix:path=" + (files.Root() / "no-bus-here").string();
  const struct {
    const char* what;
    bool logind;                                // the fake logind serves on the private bus
    std::optional<std::string> systemBus;       // PLATFORM_SYSTEM_BUS; empty: not set
    std::optional<std::string> sdBusSystemBus;  // the address sd-bus itself would follow
  } cases[] = {
      {"no logind on the bus", false, bus.Address(), std::nullopt},
      {"no bus at the address", true, noBus, std::nullopt},
      {"a bus that never answers", false, silent.Address(), std::nullopt},
      // A fake root without PLATFORM_SYSTEM_BUS never asks the system bus, even where sd-bus's
      // own idea of it leads to logind.
      {"a fake root", true, std::nullopt, bus.Address()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.logind) {
      Logind({});
    } else {
      logind.reset();
    }
    ScopedEnv systemBus("PLATFORM_SYSTEM_BUS", c.systemBus ? c.systemBus->c_str() : nullptr);
    std::optional<ScopedEnv> sdBus;
    if (c.sdBusSystemBus) sdBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", c.sdBusSystemBus->c_str());
    LinuxHost linux;
    ExpectTheFilesAnswer(linux);
  }
}

TEST_F(LogindOverBus, ABusThatDidNotAnswerInTimeIsNotAskedAgain) {
  harness::SilentSocket silent(files.Root() / "silent");
  ASSERT_TRUE(silent.Listening());
  ScopedEnv address("PLATFORM_SYSTEM_BUS", silent.Address().c_str());
  LinuxHost linux;
  ExpectTheFilesAnswer(linux);
  // Of the four questions only the first went to the bus.
  EXPECT_EQ(silent.TakeConnections(), 1);
}

}  // namespace
}  // namespace platform
