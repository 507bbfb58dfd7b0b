// The process token: looking up the shutdown privilege and enabling it, on tokens that hold it
// and tokens that do not (a scripted-host fact).
#include <gtest/gtest.h>

#include <cstddef>

#include "advapi/token_state.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/advapi_token.h"
#include "platform/kernel_handles.h"
#include "platform/scripted_host.h"

namespace platform {
namespace {

// Runs the token calls against a scripted host whose shutdownPrivilege flag decides whether the
// token holds the privilege, while the enabled state is kept for the process and outlives a test.
// SetUp therefore switches it off first, Open supplies a handle with the access a test needs, and
// Shutdown builds the one-entry request for AdjustTokenPrivileges. The tests read the outcome from
// the return value, the last error and ShutdownPrivilegeEnabled, which is true only when the
// privilege is both enabled and held. A test without the fixture checks where LinuxHost takes that
// grant from.
class TokenTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  // Declared after host, so it is built once host exists and is destroyed before it.
  ScopedHost scope{host};

  void SetUp() override {
    // The enabled state belongs to the process: start every test with it off.
    HANDLE token = Open(TOKEN_ADJUST_PRIVILEGES);
    // TRUE asks to disable everything, so no new state is passed. A failure here is fatal and
    // keeps the test body from running on a leftover state.
    ASSERT_TRUE(AdjustTokenPrivileges(token, TRUE, nullptr, 0, nullptr, nullptr));
    CloseHandle(token);
  }

  // Returns a value, so it can't use the ASSERT_ macros: after a failed open the test goes on with
  // a null handle. The caller closes the handle.
  static HANDLE Open(DWORD access) {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), access, &token));
    return token;
  }

  // One entry is what TOKEN_PRIVILEGES has room for by itself; a longer list needs memory after
  // it, as in the test with two entries.
  static TOKEN_PRIVILEGES Shutdown(DWORD attributes) {
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    EXPECT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
    tp.Privileges[0].Attributes = attributes;
    return tp;
  }
};

TEST_F(TokenTest, EnablingTheShutdownPrivilegeReportsWhetherTheTokenHoldsIt) {
  const struct {
    bool held;
    // The adjustment returns TRUE in both cases, so only the last error tells a full success from
    // a privilege that was not assigned.
    DWORD lastError;
  } cases[] = {{true, ERROR_SUCCESS}, {false, ERROR_NOT_ALL_ASSIGNED}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    host.shutdownPrivilege = c.held;
    HANDLE token = Open(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
    TOKEN_PRIVILEGES tp = Shutdown(SE_PRIVILEGE_ENABLED);
    // A marker value: finding ERROR_SUCCESS afterwards proves that the call sets the last error on
    // success too, instead of leaving the old one.
    SetLastError(12345);
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), c.lastError);
    EXPECT_EQ(ShutdownPrivilegeEnabled(), c.held);
    EXPECT_TRUE(CloseHandle(token));
  }
}

TEST_F(TokenTest, OnlyTheShutdownPrivilegeIsKnown) {
  const struct {
    const char16_t* name;
    // The name is compared without regard to case but otherwise exactly: a trailing space is
    // enough to make it unknown.
    bool found;
  } cases[] = {
      {u"SeShutdownPrivilege", true},
      {u"seshutdownprivilege", true},
      {u"SeShutdownPrivilege ", false},
      {u"SeDebugPrivilege", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    // Starts away from the expected 19 and 0, so a lookup that succeeds without filling in the
    // LUID is noticed.
    LUID luid{7, 7};
    EXPECT_EQ(LookupPrivilegeValueW(nullptr, c.name, &luid) != FALSE, c.found);
    if (c.found) {
      EXPECT_EQ(luid.LowPart, 19u);
      EXPECT_EQ(luid.HighPart, 0);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_NO_SUCH_PRIVILEGE);
    }
  }
  LUID luid{};
  // A null or empty system name means the local system; the name of another one is refused even
  // for a known privilege.
  EXPECT_FALSE(LookupPrivilegeValueW(u"OTHERHOST", SE_SHUTDOWN_NAME, &luid));
  EXPECT_TRUE(LookupPrivilegeValueW(u"", SE_SHUTDOWN_NAME, &luid));
  EXPECT_FALSE(LookupPrivilegeValueW(nullptr, nullptr, &luid));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(TokenTest, AnUnknownPrivilegeIsNotAssignedButTheOthersAre) {
  // TOKEN_PRIVILEGES ends in an array of one, so the second entry is laid out directly behind it.
  // The count of 2 makes the call read on from head into more.
  struct {
    TOKEN_PRIVILEGES head;
    LUID_AND_ATTRIBUTES more;
  } two{};
  two.head = Shutdown(SE_PRIVILEGE_ENABLED);
  two.head.PrivilegeCount = 2;
  // 20 is not the 19 that the lookup gives for the shutdown privilege, so this entry matches
  // nothing the token has.
  two.more = {{20, 0}, SE_PRIVILEGE_ENABLED};
  HANDLE token = Open(TOKEN_ADJUST_PRIVILEGES);
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &two.head, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ALL_ASSIGNED);
  // The unknown entry lowers the result to "not all assigned" but does not undo the valid one
  // before it.
  EXPECT_TRUE(ShutdownPrivilegeEnabled());
  CloseHandle(token);
}

TEST_F(TokenTest, TokensNeedTheRightAccessAndTheCurrentProcess) {
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(0x40), TOKEN_QUERY, &token));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, nullptr));

  HANDLE queryOnly = Open(TOKEN_QUERY);
  // The request itself is valid, so the missing TOKEN_ADJUST_PRIVILEGES access is the only reason
  // left for the refusal.
  TOKEN_PRIVILEGES tp = Shutdown(SE_PRIVILEGE_ENABLED);
  EXPECT_FALSE(AdjustTokenPrivileges(queryOnly, FALSE, &tp, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ShutdownPrivilegeEnabled());
  CloseHandle(queryOnly);

  EXPECT_FALSE(
      AdjustTokenPrivileges(reinterpret_cast<HANDLE>(0x40), FALSE, &tp, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(TokenTest, PreviousStateAndDisablingAll) {
  HANDLE token = Open(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
  TOKEN_PRIVILEGES tp = Shutdown(SE_PRIVILEGE_ENABLED);
  TOKEN_PRIVILEGES previous{};
  DWORD length = 0;
  // Too small a buffer: the size is reported and nothing changes.
  EXPECT_FALSE(AdjustTokenPrivileges(token, FALSE, &tp, 0, &previous, &length));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, sizeof(TOKEN_PRIVILEGES));
  EXPECT_FALSE(ShutdownPrivilegeEnabled());

  // With enough room, previous receives just the privileges this call changed, with the attributes
  // they had before it.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, sizeof previous, &previous, &length));
  EXPECT_TRUE(ShutdownPrivilegeEnabled());
  ASSERT_EQ(previous.PrivilegeCount, 1u);
  EXPECT_EQ(previous.Privileges[0].Luid.LowPart, tp.Privileges[0].Luid.LowPart);
  EXPECT_EQ(previous.Privileges[0].Attributes, 0u) << "it was disabled before";

  // Enabling it again changes nothing, so nothing is reported as changed.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, sizeof previous, &previous, &length));
  EXPECT_EQ(previous.PrivilegeCount, 0u);

  // Disabling everything reports its changes the same way: one entry, which was enabled until now.
  ASSERT_TRUE(AdjustTokenPrivileges(token, TRUE, nullptr, sizeof previous, &previous, &length));
  EXPECT_FALSE(ShutdownPrivilegeEnabled());
  ASSERT_EQ(previous.PrivilegeCount, 1u);
  EXPECT_EQ(previous.Privileges[0].Attributes, SE_PRIVILEGE_ENABLED);

  // A privilege that is enabled counts only while the host says the token holds it.
  ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
  host.shutdownPrivilege = false;
  EXPECT_FALSE(ShutdownPrivilegeEnabled());
  CloseHandle(token);
}

// Of the values tried, only "1" takes the privilege away; unset, empty, "0" and "yes" leave it
// held.
TEST(LinuxHostToken, HoldsTheShutdownPrivilegeUnlessTheSettingDeniesIt) {
  const struct {
    const char* value;  // null: unset
    bool held;
  } cases[] = {{nullptr, true}, {"1", false}, {"0", true}, {"", true}, {"yes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // Set before the host is built, so the value is in place whether it is read on construction or
    // at the call.
    harness::ScopedEnv env("PLATFORM_NO_SHUTDOWN_PRIVILEGE", c.value);
    LinuxHost linux;
    EXPECT_EQ(linux.HoldsShutdownPrivilege(), c.held);
  }
}

}  // namespace
}  // namespace platform
