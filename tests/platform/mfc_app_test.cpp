// The application object and the framework's entry: registration, the InitInstance outcome
// deciding between the exit processing and the message loop, the restart registration and the
// restart-support queries, the registry key and the default application name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc.h"
#include "platform/scripted_host.h"

namespace {

// Records the framework's calls; InitInstance runs the base and then answers as scripted.
class CRecordingApp : public CWinApp {
 public:
  // A null name leaves m_pszAppName null until AfxWinMain fills it in, which the tests of the name
  // rely on.
  explicit CRecordingApp(BOOL initResult, LPCWSTR name = nullptr)
      : CWinApp(name), m_initResult(initResult) {}

  // The base's own answer is dropped, so the scripted value alone decides which way AfxWinMain
  // goes.
  BOOL InitInstance() override {
    calls.push_back("InitInstance");
    CWinApp::InitInstance();
    return m_initResult;
  }
  // The base Run is left out, so no message loop starts. ExitInstance is then missing from the
  // record too, because it is the framework's loop that calls it. The 7 differs from
  // ExitInstance's 0, which shows where an exit code came from.
  int Run() override {
    calls.push_back("Run");
    return 7;
  }
  int ExitInstance() override {
    calls.push_back("ExitInstance");
    return CWinApp::ExitInstance();
  }

  std::vector<std::string> calls;

 private:
  BOOL m_initResult;
};

// The scope refers to the host and is declared after it. Members are destroyed in reverse order,
// so the scope ends while its host still exists.
class MfcAppEntry : public ::testing::Test {
 protected:
  platform::ScriptedHost m_host;
  platform::ScopedHost m_scope{m_host};
};

TEST_F(MfcAppEntry, InitInstanceFalseRunsTheExitProcessingAndNoLoop) {
  CRecordingApp app(FALSE);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"InitInstance", "ExitInstance"}));
}

TEST_F(MfcAppEntry, InitInstanceTrueRunsTheLoopWhoseResultIsTheExitCode) {
  CRecordingApp app(TRUE);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 7);
  EXPECT_EQ(app.calls, (std::vector<std::string>{"InitInstance", "Run"}));
}

// InitInstance alone is replaced, so the framework's own Run executes. There is no window and no
// quit message here, and the entry must still return, with 0.
TEST_F(MfcAppEntry, TheFrameworkLoopEndsInExitInstance) {
  class CLoopApp : public CWinApp {
   public:
    BOOL InitInstance() override { return TRUE; }
  } app;
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 0);
}

TEST_F(MfcAppEntry, TheFrameworkLoopRunsUntilQuitWhoseCodeIsTheExitCode) {
  class CQuitApp : public CWinApp {
   public:
    // The quit is posted before the loop starts and waits in the thread's queue. The loop then
    // fetches it and hands its code, 3, back through AfxWinMain.
    BOOL InitInstance() override {
      ::PostQuitMessage(3);
      return TRUE;
    }
  } app;
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 3);
}

TEST_F(MfcAppEntry, WithoutAnApplicationObjectTheEntryFails) {
  // An application still registered from elsewhere would make the -1 below meaningless, so this is
  // checked first.
  ASSERT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), -1);
}

TEST_F(MfcAppEntry, TheApplicationRegistersItselfUntilDestroyed) {
  {
    CRecordingApp app(FALSE);
    EXPECT_EQ(AfxGetApp(), &app);
    // Just a recognisable value for the comparisons below; the test does not load a module there.
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x400000);
    AfxWinMain(instance, nullptr, nullptr, 1);
    EXPECT_EQ(AfxGetInstanceHandle(), instance);
    EXPECT_EQ(AfxGetResourceHandle(), instance);
  }
  // Leaving the inner block destroyed the application, which must clear both the registration and
  // the instance handle.
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxGetInstanceHandle(), nullptr);
}

// The support flags lead to registrations with the system, seen as effects of the scripted host,
// while the autosave and reopen flags show up in the queries alone. Recovery support also
// registers a restart, although SupportsRestartManager still answers false for it.
TEST_F(MfcAppEntry, RestartFlagsDecideTheRegistrationAndTheQueries) {
  const struct {
    DWORD flags;
    std::vector<std::string> effects;
    bool restart, recovery, autosaveRestart, autosaveInterval, reopen, restore;
  } cases[] = {
      {0, {}, false, false, false, false, false, false},
      {AFX_RESTART_MANAGER_SUPPORT_RESTART,
       {"RegisterApplicationRestart(0)"},
       true,
       false,
       false,
       false,
       false,
       false},
      {AFX_RESTART_MANAGER_SUPPORT_RECOVERY,
       {"RegisterApplicationRestart(0)", "RegisterApplicationRecoveryCallback(0x1388, 0)"},
       false,
       true,
       false,
       false,
       false,
       false},
      {AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART | AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL |
           AFX_RESTART_MANAGER_REOPEN_PREVIOUS_FILES | AFX_RESTART_MANAGER_RESTORE_AUTOSAVED_FILES,
       {},
       false,
       false,
       true,
       true,
       true,
       true},
  };
  for (const auto& c : cases) {
    // The host is shared by the rows. Without this the recovery row would still hold the restart
    // line of the row before it.
    m_host.effects.clear();
    CRecordingApp app(FALSE);
    // Must be set before AfxWinMain, because the registration happens during that call.
    app.m_dwRestartManagerSupportFlags = c.flags;
    AfxWinMain(nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(m_host.EffectLines(), c.effects) << c.flags;
    // A BOOL may be any nonzero value for true, so comparing with FALSE first gives a plain bool
    // to check.
    EXPECT_EQ(app.SupportsRestartManager() != FALSE, c.restart) << c.flags;
    EXPECT_EQ(app.SupportsApplicationRecovery() != FALSE, c.recovery) << c.flags;
    EXPECT_EQ(app.SupportsAutosaveAtRestart() != FALSE, c.autosaveRestart) << c.flags;
    EXPECT_EQ(app.SupportsAutosaveAtInterval() != FALSE, c.autosaveInterval) << c.flags;
    EXPECT_EQ(app.ReopenPreviousFilesAtRestart() != FALSE, c.reopen) << c.flags;
    EXPECT_EQ(app.RestoreAutosavedFilesAtRestart() != FALSE, c.restore) << c.flags;
  }
}

TEST_F(MfcAppEntry, NameDefaultsToTheExecutableAndKeysTheProfile) {
  CRecordingApp app(FALSE);
  EXPECT_EQ(app.m_pszAppName, nullptr);
  AfxWinMain(nullptr, nullptr, nullptr, 1);
  ASSERT_NE(app.m_pszAppName, nullptr);
  // The text is copied into a string because comparing the bare pointers would compare addresses.
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"test_platform");

  std::u16string key = u"Local AppWizard-Generated Applications";
  app.SetRegistryKey(key.c_str());
  // The new text has the same length, so the characters are overwritten in the same buffer. An
  // application that had kept the pointer would now read a row of x's.
  key.assign(key.size(), u'x');  // the application keeps its own copy
  EXPECT_EQ(std::u16string(app.m_pszRegistryKey), u"Local AppWizard-Generated Applications");
  // The profile name follows the application name, which AfxWinMain has already filled in by the
  // time SetRegistryKey runs.
  EXPECT_EQ(std::u16string(app.m_pszProfileName), u"test_platform");
}

TEST_F(MfcAppEntry, AGivenNameIsKept) {
  CRecordingApp app(FALSE, u"Halden");
  AfxWinMain(nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"Halden");
}

// An application class as a program declares it: its map sends Help to the framework's handler.
class CHelpApp : public CWinApp {
 public:
  DECLARE_MESSAGE_MAP()
};
// The second name is the class whose map is searched when this one has no matching entry.
BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

TEST(MfcAppCommands, HelpCommandHasTheFrameworkHandler) {
  CHelpApp app;
  AFX_CMDHANDLERINFO info{nullptr};
  // With an info structure the call reports who would handle the command and leaves the handler
  // alone. The call with a null info below runs it.
  EXPECT_TRUE(app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &app);
  EXPECT_TRUE(app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr));
  // Neither this map nor those of the bases have an entry for the next id, so the command stays
  // unhandled.
  EXPECT_FALSE(app.OnCmdMsg(ID_HELP + 1, CN_COMMAND, nullptr, nullptr));
}

}  // namespace
