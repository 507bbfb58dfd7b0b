// What a request for the display or the system does on the Linux host: the desktop's screen
// saver told of user activity on the session bus, and logind's idle inhibitor held while a
// continuous request lasts. Both buses are private daemons with the tests' fakes on them.
#include <gtest/gtest.h>

#include "harness/bus/fake_logind.h"
#include "harness/bus/fake_screen_saver.h"
#include "harness/bus/private_bus.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/power.h"
#include "platform/scripted_host.h"

namespace platform {
namespace {

using harness::ScopedEnv;

class ExecutionStateOnLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(systemBus.Address().empty()) << systemBus.Error();
    ASSERT_FALSE(sessionBus.Address().empty()) << sessionBus.Error();
  }

  void Request(EXECUTION_STATE flags) { host.Perform(Effect{"SetThreadExecutionState", {flags}}); }

  ScriptedHost files;  // only for its private folder
  harness::PrivateBus systemBus;
  harness::PrivateBus sessionBus;
  ScopedEnv root{"PLATFORM_ROOT", files.Root().c_str()};
  ScopedEnv system{"PLATFORM_SYSTEM_BUS", systemBus.Address().c_str()};
  ScopedEnv session{"PLATFORM_SESSION_BUS", sessionBus.Address().c_str()};
  ScopedEnv display{"PLATFORM_DISPLAY", "headless"};
  LinuxHost host;
};

TEST_F(ExecutionStateOnLinux, EachRequestForTheDisplayTellsTheScreenSaverOnce) {
  harness::FakeScreenSaver saver(sessionBus.Address());
  ASSERT_TRUE(saver.Serving()) << saver.Error();
  Request(ES_DISPLAY_REQUIRED);
  EXPECT_EQ(saver.ActivityCalls(), 1);
  Request(ES_SYSTEM_REQUIRED);
  EXPECT_EQ(saver.ActivityCalls(), 1) << "the system alone does not wake the screen";
  Request(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  EXPECT_EQ(saver.ActivityCalls(), 2);
}

TEST_F(ExecutionStateOnLinux, AContinuousRequestHoldsLogindsIdleInhibitorUntilItEnds) {
  harness::FakeLogind logind(systemBus.Address());
  ASSERT_TRUE(logind.Serving()) << logind.Error();

  Request(ES_DISPLAY_REQUIRED);
  EXPECT_TRUE(logind.Inhibitors().empty()) << "a one-time request holds nothing";

  Request(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  Request(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  const auto inhibitors = logind.Inhibitors();
  ASSERT_EQ(inhibitors.size(), 1u) << "one inhibitor for as long as the request lasts";
  EXPECT_EQ(inhibitors[0].what, "idle");
  EXPECT_EQ(inhibitors[0].mode, "block");
  EXPECT_TRUE(logind.InhibitorHeld(0, 0));

  Request(ES_CONTINUOUS);
  EXPECT_FALSE(logind.InhibitorHeld(0, 5000)) << "let go when the request ends";

  Request(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  ASSERT_EQ(logind.Inhibitors().size(), 2u);
  EXPECT_TRUE(logind.InhibitorHeld(1, 0));
}

TEST_F(ExecutionStateOnLinux, MissingServicesLeaveTheRequestRecordedOnly) {
  // Neither a screen saver nor logind on the buses: nothing fails, the effect is recorded.
  Request(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);
  ASSERT_EQ(host.Effects().size(), 1u);
  EXPECT_EQ(host.Effects()[0].ToString(), "SetThreadExecutionState(0x80000002)");
}

}  // namespace
}  // namespace platform
