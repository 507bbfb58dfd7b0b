// Quillon as a whole process on a fake machine against the control-driver simulator. Without a
// display the console is not interactive: the popup prints its device-type line, reports the
// preselected action of the power-button policy and ends. While one popup is open (a display
// named, so it waits for the user), a second copy ends at once; after the first has gone, a new
// copy shows the popup again, also after one that ended through its action. With logind on the
// bus (the tests' private bus and fake logind), its power key and lock decide; with UPower there
// too (the fake UPower), a change of power source reaches the open popup.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "harness/bus/fake_logind.h"
#include "harness/bus/fake_upower.h"
#include "harness/bus/private_bus.h"
#include "harness/machine/fake_machine.h"
#include "harness/machine/sim_instance.h"
#include "harness/process/child_process.h"
#include "harness/process/run_program.h"

namespace {

using harness::ChildProcess;
using harness::ProgramResult;
using harness::SimInstance;
using harness::TempDir;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A copy of quillon whose standard output comes back through a pipe.
ChildProcess StartQuillon(const std::map<std::string, std::string>& env) {
  return ChildProcess({QUILLON_PATH, ""}, harness::EnvironmentWith(env),
                      {.out = harness::Stream::kPipe});
}

// The copy's next line of output; "<eof>" when it has gone.
std::string NextLine(ChildProcess& copy) {
  return copy.ReadLine(harness::Clock::time_point::max()).value_or("<eof>");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Far beyond anything the popup needs: reached only when it is stuck.
constexpr auto kDeadline = std::chrono::seconds(60);

// Fills a pipe through its writing end until it takes no more, leaving the end blocking.
void Fill(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

// Reads whatever a pipe holds without waiting.
void Drain(int fd) {
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char block[4096];
  while (read(fd, block, sizeof block) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

class QuillonProcess : public ::testing::Test {
 protected:
  QuillonProcess() { runtime.Write(".keep", ""); }

  // The environment of a copy: this fake machine, the simulator's devices, a private session
  // folder for the named mutex, and a display or none. Power actions are only reported.
  std::map<std::string, std::string> Environment(bool display) const {
    return {{"PLATFORM_ROOT", machine.Path().string()},
            {"PLATFORM_DEVICE_DIR", sim.DeviceDir().string()},
            {"XDG_RUNTIME_DIR", runtime.Path().string()},
            {"PLATFORM_REAL_POWER_ACTIONS", ""},
            {"DISPLAY", ""},
            {"PLATFORM_DISPLAY", display ? "headless" : ""}};
  }

  void SetUp() override {
    if (std::string(QUILLON_PATH).empty()) GTEST_SKIP() << "quillon is not built";
  }

  ProgramResult RunQuillon(bool display) const {
    return harness::RunProgram({QUILLON_PATH}, Environment(display));
  }

  // Runs a copy without a display whose standard output is `out`, started as a shell starts a
  // pipeline's member: SIGPIPE at its default. Waits for its end until kDeadline; a copy that
  // has not ended by then fails the test and `release` lets it go on. Answers the exit code
  // (-1 when a signal ended it) and the error output.
  ProgramResult RunQuillonWithOutput(int out, const std::function<void()>& release) const {
    ProgramResult result;
    std::vector<std::string> envText = harness::EnvironmentWith(Environment(false));
    std::vector<char*> envp = harness::NullTerminated(envText);
    std::string program = QUILLON_PATH;
    char* argv[] = {program.data(), nullptr};

    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(err[1]);
    if (spawned != 0) {
      close(err[0]);
      return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    bool released = false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{err[0], POLLIN, 0};
      int ready = released ? 1 : poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (ready == 0) {
        ADD_FAILURE() << "quillon did not end";
        release();
        released = true;
        continue;
      }
      char chunk[512];
      ssize_t n = read(err[0], chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.err.append(chunk, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  SimInstance sim;
  // A machine on mains whose power key hibernates.
  harness::FakeMachine machine{"hibernate"};
  TempDir runtime;
};

TEST_F(QuillonProcess, WithoutADisplayCarriesOutThePowerKeyActionAtOnce) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  const ProgramResult r = RunQuillon(false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(1, 0, 0)"));
}

// The X client libraries are loaded when a display opens: a copy without one never maps them
// (the dynamic linker's own trace of the files it loads).
TEST_F(QuillonProcess, WithoutADisplayNoXClientLibraryIsLoaded) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  std::map<std::string, std::string> env = Environment(false);
  env["LD_DEBUG"] = "files";
  const ProgramResult r = harness::RunProgram({QUILLON_PATH}, env);
  EXPECT_EQ(r.exitCode, 0);
  // "file=libc.so.6 [0];  needed by ...": the names of the files it loaded.
  std::set<std::string> loaded;
  for (const std::string& line : Lines(r.err)) {
    const std::size_t at = line.find("file=");
    if (at != std::string::npos) loaded.insert(line.substr(at + 5, line.find(' ', at) - at - 5));
  }
  ASSERT_THAT(loaded, Contains("libc.so.6"));
  for (const char* library : {"libX11", "libxcb", "libXext", "libXrandr"}) {
    EXPECT_THAT(loaded, Not(Contains(HasSubstr(library))));
  }
}

TEST_F(QuillonProcess, ASecondCopyEndsAtOnceWhileThePopupIsOpenAndANewOneShowsAfterIt) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  ChildProcess first = StartQuillon(Environment(true));
  ASSERT_TRUE(first.Started());
  // The option dialog's first Snapwake probe: the popup holds the mutex and waits.
  ASSERT_EQ(NextLine(first), "ACPI Device Type: 2");

  const ProgramResult second = RunQuillon(true);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_THAT(Lines(second.err), Not(Contains("SetSuspendState(1, 0, 0)")));
  // The open popup goes on polling.
  EXPECT_EQ(NextLine(first), "ACPI Device Type: 2");

  first.Stop(SIGKILL);
  const ProgramResult third = RunQuillon(false);
  EXPECT_EQ(third.exitCode, 0);
  EXPECT_EQ(third.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(third.err), Contains("SetSuspendState(1, 0, 0)"));
}

TEST_F(QuillonProcess, ACopyAfterOneThatEndedThroughItsActionShowsAgain) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  // Without a display the first copy carries out the preselected choice and ends normally.
  const ProgramResult first = RunQuillon(false);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_THAT(Lines(first.err), Contains("SetSuspendState(1, 0, 0)"));

  // The next one, with a display, shows the popup and stays: it polls Snapwake while it waits.
  ChildProcess second = StartQuillon(Environment(true));
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(NextLine(second), "ACPI Device Type: 2");
  EXPECT_EQ(NextLine(second), "ACPI Device Type: 2");
}

TEST_F(QuillonProcess, ALockedSessionWithADisplayGetsLogindsPowerKeyActionAtOnce) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  harness::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  harness::FakeLogind logind(bus.Address());
  ASSERT_TRUE(logind.Serving()) << logind.Error();
  harness::FakeLogindState state;
  state.handlePowerKey = "suspend";  // the files say hibernate
  state.session->id = "7";
  state.session->lockedHint = true;
  logind.Set(state);

  auto env = Environment(true);
  env["PLATFORM_SYSTEM_BUS"] = bus.Address();
  const ProgramResult r = harness::RunProgram({QUILLON_PATH}, env);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(0, 0, 0)"));
}

TEST_F(QuillonProcess, AChangeOfPowerSourceReachesTheOpenPopup) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  harness::PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << bus.Error();
  harness::FakeLogind logind(bus.Address());
  ASSERT_TRUE(logind.Serving()) << logind.Error();
  harness::FakeUPower upower(bus.Address());
  ASSERT_TRUE(upower.Serving()) << upower.Error();
  harness::FakeLogindState state;
  state.handlePowerKey = "suspend";
  logind.Set(state);

  auto env = Environment(true);
  env["PLATFORM_SYSTEM_BUS"] = bus.Address();
  ChildProcess popup = StartQuillon(env);
  ASSERT_TRUE(popup.Started());
  ASSERT_EQ(NextLine(popup), "ACPI Device Type: 2");

  // The power button now does nothing. The popup reads the policy again only when told of a
  // change of power source, and then ends, as it does for an action it does not offer.
  state.handlePowerKey = "ignore";
  logind.Set(state);
  upower.SetOnBattery(true);
  // Its Snapwake poll prints a line every 700 ms while it stays open; far more lines than a
  // moment's worth means it never saw the change.
  constexpr int kMostLines = 100;
  int lines = 0;
  while (NextLine(popup) != "<eof>") {
    if (++lines == kMostLines) {
      ADD_FAILURE() << "the popup stayed open";
      popup.Stop(SIGKILL);
    }
  }
  const int status = popup.WaitForExit(harness::Clock::time_point::max()).value_or(-1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(QuillonProcess, AFullOrClosedStandardOutputLosesTheLineNotTheAction) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  // `quillon | head -n1` after head has gone: no reader. An undrained pipe: full.
  for (bool readerGone : {true, false}) {
    SCOPED_TRACE(readerGone ? "no reader" : "full pipe");
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    if (readerGone) {
      close(out[0]);
    } else {
      Fill(out[1]);
    }
    const ProgramResult r = RunQuillonWithOutput(out[1], [&] { Drain(out[0]); });
    close(out[1]);
    if (!readerGone) close(out[0]);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(1, 0, 0)"));
  }
}

TEST_F(QuillonProcess, ARefusedNamedObjectFolderIsNamedInOneLineAndThePopupGoesOn) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  // Open to others: anyone could fake or hide the single-instance mutex in it.
  runtime.Write("platform-objects/.keep", "");
  std::filesystem::permissions(
      runtime.Path() / "platform-objects",
      std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
          std::filesystem::perms::others_exec);
  const ProgramResult r = RunQuillon(false);
  EXPECT_EQ(r.exitCode, 0);
  const std::string refusal = "platform: named-object folder " +
                              (runtime.Path() / "platform-objects").string() +
                              " refused: it is open to group or others";
  EXPECT_THAT(Lines(r.err), ElementsAre(refusal, "SetSuspendState(1, 0, 0)"));
}

TEST_F(QuillonProcess, AStoppedDriverReadsAsSnapwakeOffAndThePopupGoesOn) {
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  ASSERT_GT(sim.Pid(), 0);
  ProgramResult r;
  {
    harness::StoppedSim stopped(sim.Pid());
    r = RunQuillon(false);
  }
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "ACPI Device Type: 2\n");
  EXPECT_THAT(Lines(r.err), Contains("SetSuspendState(1, 0, 0)"));
}

}  // namespace
