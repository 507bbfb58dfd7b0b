// The console session: the WTS calls and the input desktop over the scripted host, and how the
// Linux host reads logind's session files and the display variables.
#include "linux/session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "display/choose.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/input_desktop.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_mutex.h"
#include "platform/scripted_host.h"
#include "platform/wts_session.h"

namespace platform {
namespace {

// The console check a program makes before it waits for the user.
enum class Console { kInteractive, kQueryFailed, kNotActive, kDesktopLocked };

// The order of the steps sets the result: a failed query hides the state, and a state other than
// WTSActive hides the desktop. {WTSDisconnected, true} therefore gives kNotActive without opening
// a desktop.
Console CheckConsole() {
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTSGetActiveConsoleSessionId(),
                                   WTSConnectState, &buffer, &bytes)) {
    return Console::kQueryFailed;
  }
  EXPECT_EQ(bytes, sizeof(WTS_CONNECTSTATE_CLASS));
  // The buffer is typed as a wide string, but for WTSConnectState it holds the enum value. It is
  // copied out here because the memory is released on the next line.
  auto state = *reinterpret_cast<WTS_CONNECTSTATE_CLASS*>(buffer);
  WTSFreeMemory(buffer);
  if (state != WTSActive) return Console::kNotActive;
  HDESK desk = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (desk == nullptr) return Console::kDesktopLocked;
  EXPECT_TRUE(CloseDesktop(desk));
  return Console::kInteractive;
}

TEST(ConsoleSession, TheHostsSessionFactsDecideWhetherTheConsoleIsInteractive) {
  const struct {
    // An empty state makes the host unable to answer, which the query reports as failure rather
    // than as some default state.
    std::optional<DWORD> state;
    bool desktop;
    Console expected;
  } cases[] = {
      {WTSActive, true, Console::kInteractive},     {WTSActive, false, Console::kDesktopLocked},
      {WTSDisconnected, true, Console::kNotActive}, {WTSConnected, true, Console::kNotActive},
      {std::nullopt, true, Console::kQueryFailed},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    // The scope is declared after the host, so it ends first and the host outlives its use by the
    // platform calls.
    ScopedHost scope(host);
    host.connectState = c.state;
    host.inputDesktop = c.desktop;
    EXPECT_EQ(CheckConsole(), c.expected);
  }
}

TEST(ConsoleSession, TheQueryNamesTheConsoleSessionAndRejectsWhatItCannotAnswer) {
  ScriptedHost host;
  ScopedHost scope(host);
  host.consoleSessionId = 7;
  EXPECT_EQ(WTSGetActiveConsoleSessionId(), 7u);

  // Three failing calls follow, and the last check of the test shows that none of them put a
  // pointer here.
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  // A server handle other than WTS_CURRENT_SERVER_HANDLE is refused, even with the right session
  // and class.
  EXPECT_FALSE(WTSQuerySessionInformationW(reinterpret_cast<HANDLE>(0x44), 7, WTSConnectState,
                                           &buffer, &bytes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(
      WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, 7, WTSConnectState, nullptr, &bytes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, 7,
                                           static_cast<WTS_INFO_CLASS>(5), &buffer, &bytes));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(buffer, nullptr);
}

TEST(ConsoleSession, CloseDesktopClosesDesktopsOnly) {
  ScriptedHost host;
  ScopedHost scope(host);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  // Both kinds of handle are passed as plain pointers here, so the cast compiles and the kind has
  // to be checked at run time.
  EXPECT_FALSE(CloseDesktop(reinterpret_cast<HDESK>(mutex)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(mutex)) << "the mutex stayed open";
  HDESK desk = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  ASSERT_NE(desk, nullptr);
  EXPECT_TRUE(CloseDesktop(desk));
  // The first close ended the handle, so a second one must fail instead of succeeding quietly.
  EXPECT_FALSE(CloseDesktop(desk));
}

TEST(LinuxSession, SessionIdsFromProc) {
  // Surrounding blanks are accepted, but trailing letters are not: "12x" gives no id rather than
  // 12. 4294967295 fits a DWORD, yet it is 0xFFFFFFFF, the value that stands for no session, so it
  // is no id either. 99999999999 does not fit 32 bits and must not wrap to a smaller number.
  const struct {
    const char* text;
    std::optional<DWORD> id;
  } cases[] = {
      {"3", 3},
      {"12\n", 12},
      {" 5 ", 5},
      {"4294967295", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12x", std::nullopt},
      {"-1", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionIdFromText(c.text), c.id) << c.text;
}

TEST(LinuxSession, ConnectStateFromLogindSessionFiles) {
  // The lock is kept apart from the state, so a locked session is still WTSActive. An empty
  // optional means the text had no LOCKED_HINT, which differs from a hint of 0. Text that gives no
  // usable state ends as WTSDisconnected, and so does the active session with REMOTE=1 and
  // TYPE=tty.
  const struct {
    const char* text;
    DWORD state;
    std::optional<bool> locked;
  } cases[] = {
      {"UID=1000\nUSER=ann\nACTIVE=1\nIS_DISPLAY=1\nSTATE=active\nREMOTE=0\nTYPE=x11\nSEAT=seat0\n",
       WTSActive, std::nullopt},
      {"ACTIVE=1\nSTATE=active\nLOCKED_HINT=1\n", WTSActive, true},
      {"ACTIVE=0\nSTATE=online\nLOCKED_HINT=0\n", WTSDisconnected, false},
      {"STATE=closing\n", WTSDisconnected, std::nullopt},
      {"STATE=opening\n", WTSInit, std::nullopt},
      {"ACTIVE=1\nSTATE=active\nREMOTE=1\nTYPE=tty\n", WTSDisconnected, std::nullopt},
      {"ACTIVE=1\n", WTSActive, std::nullopt},  // no STATE=: ACTIVE= decides
      {"ACTIVE=0\n", WTSDisconnected, std::nullopt},
      {"", WTSDisconnected, std::nullopt},
      {"garbage\n==\nSTATE\nSTATE=weird", WTSDisconnected, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LogindSession session = ParseLogindSession(c.text);
    EXPECT_EQ(ConnectStateOf(session), c.state);
    EXPECT_EQ(session.locked, c.locked);
  }
}

TEST(LinuxSession, TheDisplayIsTheXServerDisplayNamesOrTheHeadlessScreenWhenAskedFor) {
  using Env = std::map<std::string, std::string>;
  // A headless setting wins even when DISPLAY is set, and an empty DISPLAY counts the same as an
  // unset one.
  const struct {
    Env env;
    DisplayKind kind;
  } cases[] = {
      {{}, DisplayKind::kNone},
      {{{"DISPLAY", ":0"}}, DisplayKind::kX11},
      {{{"DISPLAY", ""}}, DisplayKind::kNone},
      // A Wayland desktop serves X programs through XWayland, which sets DISPLAY.
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, DisplayKind::kNone},
      {{{"PLATFORM_DISPLAY", "headless"}}, DisplayKind::kHeadless},
      {{{"PLATFORM_DISPLAY", "headless"}, {"DISPLAY", ":0"}}, DisplayKind::kHeadless},
      {{{"PLATFORM_DISPLAY", "x11"}, {"DISPLAY", ":0"}}, DisplayKind::kX11},
  };
  for (const auto& c : cases) {
    // Stands in for the real environment, so the cases do not depend on the machine. Like the C
    // function it returns null for a missing name, and the string it points to lives as long as
    // the case.
    auto getenv = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ChooseDisplayKind(getenv), c.kind);
  }
}

TEST(LinuxSession, AnXServerThatDoesNotAnswerIsNoDisplay) {
  ScriptedHost files;  // only for its private folder
  harness::ScopedEnv root("PLATFORM_ROOT", files.Root().c_str());
  // Cleared so that a headless setting from outside cannot keep DISPLAY from being used.
  harness::ScopedEnv setting("PLATFORM_DISPLAY", nullptr);
  // A local display number no server listens on.
  harness::ScopedEnv display("DISPLAY", "unix:4095");
  LinuxHost linux;
  // The variable alone would choose X11; the desktop counts as openable only if the server can be
  // reached.
  EXPECT_FALSE(linux.InputDesktopOpenable());
}

TEST(LinuxSession, TheLinuxHostReadsItsOwnSessionUnderTheRoot) {
  ScriptedHost files;  // only for its private folder
  harness::ScopedEnv root("PLATFORM_ROOT", files.Root().c_str());
  harness::ScopedEnv display("PLATFORM_DISPLAY", "headless");
  {
    // This host is confined to its own block, and the next one is made after the session id file
    // exists.
    LinuxHost linux;  // no session at all
    EXPECT_EQ(linux.ActiveConsoleSessionId(), 0xFFFFFFFFu);
    EXPECT_EQ(linux.SessionConnectState(0xFFFFFFFF), std::nullopt);
    EXPECT_TRUE(linux.InputDesktopOpenable()) << "only the display decides without logind";
  }
  files.WriteFile("proc/self/sessionid", "5");
  LinuxHost linux;
  EXPECT_EQ(linux.ActiveConsoleSessionId(), 5u);
  EXPECT_EQ(linux.SessionConnectState(5), std::nullopt) << "logind has no file for it";
  // The same host answered nullopt a moment ago, so the session file has to be read at the time of
  // the query. The rewrites below rely on this too.
  files.WriteFile("run/systemd/sessions/5", "ACTIVE=1\nSTATE=active\nREMOTE=0\n");
  EXPECT_EQ(linux.SessionConnectState(5), DWORD{WTSActive});
  EXPECT_TRUE(linux.InputDesktopOpenable());
  files.WriteFile("run/systemd/sessions/5", "ACTIVE=1\nSTATE=active\nLOCKED_HINT=1\n");
  EXPECT_FALSE(linux.InputDesktopOpenable()) << "locked";
  // The lock is taken away again, which leaves the display as the one reason for the last refusal.
  files.WriteFile("run/systemd/sessions/5", "ACTIVE=1\nSTATE=active\n");
  harness::ScopedEnv noSetting("PLATFORM_DISPLAY", nullptr);
  harness::ScopedEnv noDisplay("DISPLAY", nullptr);
  // A fresh host is made here, after both variables are cleared, so it starts from the changed
  // environment.
  EXPECT_FALSE(LinuxHost().InputDesktopOpenable()) << "no display";
}

}  // namespace
}  // namespace platform
