// The host seam: path mapping under the file root, effect formatting, host installation.
#include <gtest/gtest.h>

#include "internal/handle_table.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

TEST(HostPath, MapsPlatformPathsUnderTheRoot) {
  ScriptedHost host;
  ScopedHost scope(host);
  const struct {
    std::u16string in;
    std::filesystem::path out;
  } cases[] = {
      {u"C:\\Program Files\\Kavo\\lan.inf", host.Root() / "c/Program Files/Kavo/lan.inf"},
      {u"/opt/kavo/lan.inf", host.Root() / "opt/kavo/lan.inf"},
      {u"d:/x", host.Root() / "d/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPath(c.in), c.out);
}

TEST(Effect, FormatsSmallValuesInDecimalAndLargeOnesInHex) {
  EXPECT_EQ((Effect{"ExitWindowsEx", {12, 0x80020003}}).ToString(),
            "ExitWindowsEx(12, 0x80020003)");
  EXPECT_EQ((Effect{"SetSuspendState", {0, 0, 0}}).ToString(), "SetSuspendState(0, 0, 0)");
}

TEST(Handles, CloseHandleOfAnUnknownHandleFailsWithInvalidHandle) {
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7770)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE h = InsertHandle(std::make_unique<KernelObject>());
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
}

}  // namespace
}  // namespace platform
