// The host seam: path mapping under the file root, effect formatting, host installation.
#include <gtest/gtest.h>

#include "kernel/handle_table.h"
#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

TEST(HostPath, MapsPlatformPathsUnderTheRootAndNeverAboveIt) {
  ScriptedHost host;
  ScopedHost scope(host);
  const std::filesystem::path root = host.Root();
  const struct {
    std::u16string in;
    std::filesystem::path out;
  } cases[] = {
      {u"C:\\Program Files\\Kavo\\lan.inf", root / "c/Program Files/Kavo/lan.inf"},
      {u"/opt/kavo/lan.inf", root / "opt/kavo/lan.inf"},
      {u"d:/x", root / "d/x"},
      {u"C:\\Kavo\\", root / "c/Kavo/"},
      // ".." stops at the drive's root, and at the root of an absolute Linux path.
      {u"C:\\..\\..\\outside\\", root / "c/outside/"},
      {u"C:\\..\\..\\..\\outside\\lan.inf", root / "c/outside/lan.inf"},
      {u"C:\\a\\..\\..\\b", root / "c/b"},
      {u"C:\\a\\b\\..\\", root / "c/a/"},
      {u"C:\\..", root / "c"},
      {u"/../../etc/passwd", root / "etc/passwd"},
      {u"/usr/share/quillon/../../../../x", root / "x"},
      {u"..\\..\\x", root / "x"},
      // "." segments and repeated separators go.
      {u"C:\\.\\a\\\\b\\.\\lan.inf", root / "c/a/b/lan.inf"},
      {u"//opt///./kavo//", root / "opt/kavo/"},
      {u"C:\\...\\x", root / "c/.../x"},
      {u"", root},
      {u"/", root},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostPath(c.in).string(), c.out.string()) << Utf16ToUtf8(c.in);
  }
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
