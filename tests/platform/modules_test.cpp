// Pseudo-modules and their exports, looked up by name; IsWow64Process through them.
#include <gtest/gtest.h>

#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

// A module has one handle however its name is spelled, and LoadLibraryW gives the same handle as
// GetModuleHandleW. FreeLibrary reports success without taking the module away.
TEST(Modules, NamesMatchRegardlessOfCaseWithOrWithoutDll) {
  HMODULE kernel = GetModuleHandleW(u"kernel32");
  ASSERT_NE(kernel, nullptr);
  for (LPCWSTR name : {u"KERNEL32", u"Kernel32.dll", u"kernel32.DLL"}) {
    EXPECT_EQ(GetModuleHandleW(name), kernel);
    EXPECT_EQ(LoadLibraryW(name), kernel);
  }
  HMODULE user = GetModuleHandleW(u"User32.DLL");
  ASSERT_NE(user, nullptr);
  EXPECT_NE(user, kernel);
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_EQ(GetModuleHandleW(u"user32"), user);  // never unloaded
}

TEST(Modules, ANullNameIsTheProgramsModuleWhichExportsNothing) {
  HMODULE program = GetModuleHandleW(nullptr);
  EXPECT_EQ(program, ProgramModuleHandle());
  EXPECT_NE(program, GetModuleHandleW(u"kernel32"));
  EXPECT_EQ(GetProcAddress(program, "IsWow64Process"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_TRUE(FreeLibrary(program));
}

TEST(Modules, UnknownModulesAndExportsFailWithTheirErrors) {
  // The name must match as a whole: "kernel" is no abbreviation, and "kernel32.dll.dll" shows that
  // only one suffix is dropped.
  for (LPCWSTR name : {u"ntdll", u"kernel", u"kernel32.dll.dll", u".dll", u""}) {
    // Cleared in each round so that an error left by the previous one cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(name), nullptr);
  }
  HMODULE kernel = GetModuleHandleW(u"kernel32");
  // Unlike module names, export names are case-sensitive. A null name gives the same error as an
  // unknown one.
  for (LPCSTR name : {"IsWow64Process2", "iswow64process", "", static_cast<LPCSTR>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(kernel, name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // An export lives in its own module only.
  EXPECT_EQ(GetProcAddress(GetModuleHandleW(u"user32"), "IsWow64Process"), nullptr);
  // An unknown handle is told apart from a missing export by its own error.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1000), "IsWow64Process"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1000)));
}

TEST(Modules, IsWow64ProcessIsTrueOnlyForA32BitProcessOnA64BitKernel) {
  using IsWow64ProcessFn = BOOL (*)(HANDLE, PBOOL);
  auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
      GetProcAddress(GetModuleHandleW(u"kernel32"), "IsWow64Process"));
  ASSERT_NE(isWow64, nullptr);
  ScriptedHost host;
  ScopedHost scope(host);
  for (bool kernel64 : {false, true}) {
    host.kernel64 = kernel64;
    // 7 is neither TRUE nor FALSE, so the check fails unless the function writes its answer.
    BOOL answer = 7;
    ASSERT_TRUE(isWow64(GetCurrentProcess(), &answer));
    // A 64-bit build expects FALSE in both rounds; a 32-bit build expects TRUE in the second only.
    EXPECT_EQ(answer, (sizeof(void*) == 4 && kernel64) ? TRUE : FALSE);
  }
  BOOL answer = 7;
  EXPECT_FALSE(isWow64(reinterpret_cast<HANDLE>(0x44), &answer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A failed call leaves the caller's variable as it was.
  EXPECT_EQ(answer, 7);
}

}  // namespace
}  // namespace platform
