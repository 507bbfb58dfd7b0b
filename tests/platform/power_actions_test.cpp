// Power actions: what SetSuspendState, ExitWindowsEx and SetThreadExecutionState report to the
// host, the shutdown privilege ExitWindowsEx needs, and how the Linux host reports effects.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

#include "harness/bus/fake_logind.h"
#include "harness/bus/private_bus.h"
#include "harness/process/child_environment.h"
#include "harness/process/scoped_env.h"
#include "linux/effects.h"
#include "linux/host.h"
#include "platform/advapi_token.h"
#include "platform/kernel_handles.h"
#include "platform/power.h"
#include "platform/scripted_host.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Follows a power request from the API call to its outcome. The first tests install a
// ScriptedHost, make the calls and compare the recorded effects as text, so order and arguments
// both count. The LinuxEffects tests check which effects map to a logind method and that, by
// default, effects are recorded but not carried out. The RealPowerActions tests opt in through the
// environment and count what a fake logind on a private bus received. The last test checks that a
// child process can't be given the opt-in without a bus address.
class PowerActionsTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  // Declared after host because members are built in order and destroyed in reverse: the scope
  // refers to host, which must outlive it.
  ScopedHost scope{host};

  // Starts from a disabled privilege, so the refusals tested below don't depend on which test ran
  // before in the same process.
  void SetUp() override { SetShutdownPrivilege(false); }

  // Enables or disables the shutdown privilege as a program would; returns the last error of
  // the adjustment.
  static DWORD SetShutdownPrivilege(bool enable) {
    HANDLE token = nullptr;
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which a function
    // returning DWORD can't do.
    EXPECT_TRUE(
        OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid);
    tp.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    // This call returns success even when the token lacks the privilege; only the last error tells
    // ERROR_NOT_ALL_ASSIGNED from ERROR_SUCCESS.
    AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr);
    // Read before CloseHandle, which may set a last error of its own.
    DWORD error = GetLastError();
    CloseHandle(token);
    return error;
  }
};

TEST_F(PowerActionsTest, SuspendAndHibernateAreReportedWithTheirArguments) {
  EXPECT_TRUE(SetSuspendState(FALSE, FALSE, FALSE));
  EXPECT_TRUE(SetSuspendState(TRUE, FALSE, FALSE));
  EXPECT_TRUE(SetSuspendState(FALSE, TRUE, TRUE));
  EXPECT_EQ(host.EffectLines(), (Lines{"SetSuspendState(0, 0, 0)", "SetSuspendState(1, 0, 0)",
                                       "SetSuspendState(0, 1, 1)"}));
}

TEST_F(PowerActionsTest, PowerOffNeedsTheShutdownPrivilegeEnabled) {
  const UINT flags = EWX_POWEROFF | EWX_FORCE;
  const DWORD reason =
      SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_OPERATINGSYSTEM | SHTDN_REASON_MINOR_UPGRADE;
  // Pins the constants, since the expected text below spells them out: 8 | 4 is 12, and 0x80000000
  // | 0x00020000 | 0x00000003 is 0x80020003.
  ASSERT_EQ(flags, 12u);
  ASSERT_EQ(reason, 0x80020003u);

  // Held but not enabled.
  EXPECT_FALSE(ExitWindowsEx(flags, reason));
  EXPECT_EQ(GetLastError(), ERROR_PRIVILEGE_NOT_HELD);
  // Not held: enabling it is "not all assigned", and the power-off stays refused.
  host.shutdownPrivilege = false;
  EXPECT_EQ(SetShutdownPrivilege(true), ERROR_NOT_ALL_ASSIGNED);
  EXPECT_FALSE(ExitWindowsEx(flags, reason));
  // Both refusals must stop before the host; an entry here would mean that a refused power-off was
  // still passed on.
  EXPECT_TRUE(host.effects.empty());
  // A log-off needs no privilege.
  EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));

  host.shutdownPrivilege = true;
  EXPECT_EQ(SetShutdownPrivilege(true), ERROR_SUCCESS);
  EXPECT_TRUE(ExitWindowsEx(flags, reason));
  // The log-off made while the privilege was missing comes first, and the two refused calls left
  // no line.
  EXPECT_EQ(host.EffectLines(), (Lines{"ExitWindowsEx(0, 0)", "ExitWindowsEx(12, 0x80020003)"}));
  SetShutdownPrivilege(false);
}

TEST_F(PowerActionsTest, ExecutionStateRequestsAndThePreviousState) {
  // On a fresh thread, whose state starts empty.
  std::thread([&] {
    // The result is the lasting state before the call, or 0 for a refusal. The steps build on one
    // another: the second sets a lasting ES_SYSTEM_REQUIRED, so the third and fourth return it,
    // and the fourth clears it again for the last step. Reordering rows changes the expected
    // results.
    const struct {
      EXECUTION_STATE flags;
      EXECUTION_STATE result;
    } steps[] = {
        {ES_DISPLAY_REQUIRED, ES_CONTINUOUS},  // one-time: the lasting state stays
        {ES_CONTINUOUS | ES_SYSTEM_REQUIRED, ES_CONTINUOUS},
        {ES_DISPLAY_REQUIRED, ES_CONTINUOUS | ES_SYSTEM_REQUIRED},
        {ES_CONTINUOUS, ES_CONTINUOUS | ES_SYSTEM_REQUIRED},
        {ES_AWAYMODE_REQUIRED, 0},                   // away mode must be lasting
        {ES_USER_PRESENT | ES_DISPLAY_REQUIRED, 0},  // no longer supported in combination
        {0x00000100, 0},                             // unknown flag
        {ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED, ES_CONTINUOUS},
    };
    for (const auto& s : steps) EXPECT_EQ(SetThreadExecutionState(s.flags), s.result) << s.flags;
  }).join();
  // Read after the join, so the thread has finished recording. Eight steps give five lines,
  // because the three refused ones never reach the host. The last line is 0x80000000 | 0x40 |
  // 0x01.
  EXPECT_EQ(host.EffectLines(),
            (Lines{"SetThreadExecutionState(2)", "SetThreadExecutionState(0x80000001)",
                   "SetThreadExecutionState(2)", "SetThreadExecutionState(0x80000000)",
                   "SetThreadExecutionState(0x80000041)"}));
}

TEST(LinuxEffects, OnlySleepHibernateAndPowerOffHaveALogindMethod) {
  const struct {
    Effect effect;
    // Empty when the effect has no logind method and can only be reported.
    std::optional<std::string> verb;
  } cases[] = {
      {{"SetSuspendState", {0, 0, 0}}, "Suspend"},
      {{"SetSuspendState", {1, 0, 0}}, "Hibernate"},
      {{"ExitWindowsEx", {EWX_POWEROFF | EWX_FORCE, 0x80020003}}, "PowerOff"},
      {{"ExitWindowsEx", {EWX_REBOOT, 0}}, std::nullopt},
      {{"ExitWindowsEx", {EWX_LOGOFF, 0}}, std::nullopt},
      {{"SetThreadExecutionState", {ES_DISPLAY_REQUIRED}}, std::nullopt},
      {{"SetSuspendState", {}}, std::nullopt},
  };
  // Checks the mapping alone, with no host or bus. The last row has no arguments, and must give no
  // method rather than count as a Suspend.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect.ToString());
    EXPECT_EQ(LogindMethodFor(c.effect), c.verb);
  }
}

TEST(LinuxEffects, PowerActionsAreReportedOnStandardErrorAndAllAreRecordedButNotCarriedOut) {
  // Being set is not enough to opt in: "yes" counts as off just as "0" and an unset variable do.
  // The cast gives the list one element type, as nullptr alone would not deduce to const char*.
  for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", ""}) {
    harness::ScopedEnv env("PLATFORM_REAL_POWER_ACTIONS", value);
    EXPECT_FALSE(RealPowerActionsAllowed());
  }
  harness::ScopedEnv env("PLATFORM_REAL_POWER_ACTIONS", nullptr);
  LinuxHost linux;
  ::testing::internal::CaptureStderr();
  linux.Perform(Effect{"RegisterApplicationRestart", {0}});
  linux.Perform(Effect{"SetSuspendState", {0, 0, 0}});
  linux.Perform(Effect{"SetThreadExecutionState", {ES_DISPLAY_REQUIRED}});
  linux.Perform(Effect{"ExitWindowsEx", {12, 0x80020003}});
  // Of the four effects only the suspend and the power-off are printed; the restart registration
  // and the display request are just recorded.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "SetSuspendState(0, 0, 0)\nExitWindowsEx(12, 0x80020003)\n");
  auto effects = linux.Effects();
  ASSERT_EQ(effects.size(), 4u);
  EXPECT_EQ(effects[0].ToString(), "RegisterApplicationRestart(0)");
  EXPECT_EQ(effects[3].ToString(), "ExitWindowsEx(12, 0x80020003)");
}

// Real power actions against the fake logind on a private bus: the only bus a test may give them.
class RealPowerActions : public ::testing::Test {
 protected:
  // Member constructors can't stop a test, so their failures are checked here, before any power
  // action is requested.
  void SetUp() override {
    ASSERT_FALSE(bus.Address().empty()) << bus.Error();
    ASSERT_TRUE(logind.Serving()) << logind.Error();
  }

  ScriptedHost files;  // only for its private folder: no fake machine reaches a real bus
  // Must stand above logind and busAddress, whose initialisers read its address.
  harness::PrivateBus bus;
  harness::FakeLogind logind{bus.Address()};
  harness::ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  harness::ScopedEnv busAddress{"PLATFORM_SYSTEM_BUS", bus.Address().c_str()};
  harness::ScopedEnv display{"PLATFORM_DISPLAY", "headless"};
  // Declared last and so undone first: the opt-in is gone before PLATFORM_SYSTEM_BUS stops naming
  // the private bus.
  harness::ScopedEnv real{"PLATFORM_REAL_POWER_ACTIONS", "1"};
};

TEST_F(RealPowerActions, EachActionAsksLogindOnceInteractively) {
  const struct {
    Effect effect;
    const char* method;
  } cases[] = {
      {{"SetSuspendState", {0, 0, 0}}, "Suspend"},
      {{"SetSuspendState", {1, 0, 0}}, "Hibernate"},
      {{"ExitWindowsEx", {EWX_POWEROFF | EWX_FORCE, 0x80020003}}, "PowerOff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The fake keeps its calls from one case to the next, so the test compares with the count
    // before this one.
    const std::size_t before = logind.PowerCalls().size();
    LinuxHost linux;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(linux.Perform(c.effect), ERROR_SUCCESS);
    // The line on standard error appears even when the action is really requested.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.effect.ToString() + "\n");
    const auto calls = logind.PowerCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().method, c.method);
    // The flag that lets logind have the user asked for authorisation instead of refusing at once.
    EXPECT_TRUE(calls.back().interactive);
  }
  // Effects that are only reported never reach logind.
  LinuxHost linux;
  EXPECT_EQ(linux.Perform(Effect{"ExitWindowsEx", {EWX_REBOOT, 0}}), ERROR_SUCCESS);
  EXPECT_EQ(linux.Perform(Effect{"SetThreadExecutionState", {ES_CONTINUOUS}}), ERROR_SUCCESS);
  // Still the three calls of the loop: the reboot and the execution state return success without
  // asking logind.
  EXPECT_EQ(logind.PowerCalls().size(), 3u);
}

TEST_F(RealPowerActions, ARefusalOrAMissingLogindIsTheCallsFailure) {
  const struct {
    const char* name;
    bool logindThere;
    DWORD error;
    const char* message;
  } cases[] = {
      {"refused", true, ERROR_ACCESS_DENIED, "logind refused Suspend: "},
      {"no logind", false, ERROR_NOT_SUPPORTED, "logind could not be asked to Suspend: "},
  };
  harness::FakeLogindState refusing;
  refusing.refusePowerActions = "org.freedesktop.DBus.Error.AccessDenied";
  logind.Set(refusing);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A running bus on which nobody offers logind, so the second case tests a missing service and
    // not an unreachable bus.
    harness::PrivateBus empty;
    ASSERT_FALSE(empty.Address().empty()) << empty.Error();
    // Overrides the fixture's address for this pass only.
    harness::ScopedEnv target{"PLATFORM_SYSTEM_BUS",
                              c.logindThere ? bus.Address().c_str() : empty.Address().c_str()};
    LinuxHost linux;
    ScopedHost scope{linux};
    ::testing::internal::CaptureStderr();
    // Cleared so that the error read below must come from this call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetSuspendState(FALSE, FALSE, FALSE));
    EXPECT_EQ(GetLastError(), c.error);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("SetSuspendState(0, 0, 0)\n"), std::string::npos) << said;
    // Searched for, not compared whole, because the text after the colon is the bus's own wording.
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(linux.Effects().size(), 1u);  // reported as ever
  }
  // The fake records the call it refused; the second case went to the other bus and adds nothing.
  ASSERT_EQ(logind.PowerCalls().size(), 1u);
  EXPECT_EQ(logind.PowerCalls()[0].method, "Suspend");
}

TEST(ChildEnvironment, RealPowerActionsNeedAPrivateSystemBus) {
  // Both variables are unset first, so that the environment the tests run in can't decide the
  // cases.
  harness::ScopedEnv inherited{"PLATFORM_SYSTEM_BUS", nullptr};
  harness::ScopedEnv real{"PLATFORM_REAL_POWER_ACTIONS", nullptr};
  const struct {
    std::map<std::string, std::string> env;
    bool refused;
  } cases[] = {
      {{{"PLATFORM_REAL_POWER_ACTIONS", "1"}}, true},
      {{{"PLATFORM_REAL_POWER_ACTIONS", "1"}, {"PLATFORM_SYSTEM_BUS", ""}}, true},
      {{{"PLATFORM_REAL_POWER_ACTIONS", "1"}, {"PLATFORM_SYSTEM_BUS", "unix:path=/tmp/b"}}, false},
      {{{"PLATFORM_REAL_POWER_ACTIONS", ""}}, false},
      {{{"PLATFORM_REAL_POWER_ACTIONS", "0"}}, false},
  };
  for (const auto& c : cases) {
    if (c.refused) {
      EXPECT_THROW(harness::EnvironmentWith(c.env), std::invalid_argument);
    } else {
      EXPECT_NO_THROW(harness::EnvironmentWith(c.env));
    }
  }
  // Inherited from this process counts as well.
  harness::ScopedEnv on{"PLATFORM_REAL_POWER_ACTIONS", "1"};
  // The empty map adds nothing: the opt-in comes from this process, where the bus address is still
  // unset, so the request is refused.
  EXPECT_THROW(harness::EnvironmentWith({}), std::invalid_argument);
}

}  // namespace
}  // namespace platform
