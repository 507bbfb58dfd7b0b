// The shutdown privilege step of a power-off: enabled exactly when the process token holds the
// privilege, and the token handle is closed again either way.
#include <gtest/gtest.h>

#include "kernel/handle_table.h"
#include "platform/scripted_host.h"
#include "popup/PowerActions.h"

namespace {

TEST(ShutdownPrivilege, IsEnabledOnlyWhenTheTokenHoldsItAndLeavesNoHandleOpen) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "not held");
    platform::ScriptedHost host;
    platform::ScopedHost scope(host);
    host.shutdownPrivilege = held;
    const std::size_t before = platform::OpenHandleCount();
    EXPECT_EQ(EnableShutdownPrivilege(), held);
    EXPECT_EQ(platform::OpenHandleCount(), before);
  }
}

}  // namespace
