// Named mutexes: creating, joining and opening within a process (scripted host), the safety of
// the named-object folder, and the single-instance rule between real processes (Linux host).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"
#include "kernel/mutex_object.h"
#include "kernel/named_objects.h"
#include "linux/host.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_mutex.h"
#include "platform/scripted_host.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own scripted host, whose folder holds the files behind the names. The scope
// is declared after the host because it refers to it and must go first.
class MutexTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  ScopedHost scope{host};

  // Files in the named-object folder, apart from its guard file.
  std::vector<std::string> NameFiles() {
    std::vector<std::string> names;
    // With an error code the iterator does not throw when the folder is missing; the result is
    // then an empty list.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(host.NamedObjectDir(), ec)) {
      if (entry.path().filename() != ".guard") names.push_back(entry.path().filename());
    }
    return names;
  }
};

// Follows one name through its whole life. Any open handle keeps it, whichever call returned it,
// and only the last close removes it together with its file.
TEST_F(MutexTest, FirstCreateOwnsLaterOnesJoinAndTheNameGoesWithTheLastHandle) {
  SetLastError(ERROR_ALREADY_EXISTS);  // a stale error must not survive a successful create
  HANDLE first = CreateMutexW(nullptr, TRUE, u"Quillon");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(MutexOwnedByCurrentThread(first));

  // Asking for initial ownership has no effect when the mutex already exists: the call joins it,
  // reports ERROR_ALREADY_EXISTS and does not make this handle an owner.
  HANDLE second = CreateMutexW(nullptr, TRUE, u"Quillon");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(MutexOwnedByCurrentThread(second));

  HANDLE opened = OpenMutexW(0, FALSE, u"Quillon");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // The creator's handle goes first on purpose: the name must live on through second alone.
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(opened));
  HANDLE stillThere = OpenMutexW(0, FALSE, u"Quillon");
  EXPECT_NE(stillThere, nullptr);
  EXPECT_TRUE(CloseHandle(stillThere));
  EXPECT_TRUE(CloseHandle(second));

  EXPECT_EQ(OpenMutexW(0, FALSE, u"Quillon"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(NameFiles().empty());

  // Success without ERROR_ALREADY_EXISTS shows that this is a new mutex and not a remnant of the
  // old one.
  HANDLE again = CreateMutexW(nullptr, TRUE, u"Quillon");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(again));
}

TEST_F(MutexTest, NamesAreCaseSensitiveAndNeverLeaveTheFolder) {
  // Besides case and path characters, the list pairs "a/b" with "a%002fb". 002f is the code of the
  // slash, so the two would share a file if slashes were written as percent codes and percent
  // signs left alone.
  const std::u16string names[] = {u"Quillon", u"quillon",  u"../escape", u"a/b",
                                  u"a%002fb", u"Local\\q", u"..",        u"Ünïcode ✓"};
  std::vector<HANDLE> handles;
  for (const auto& name : names) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "distinct names share an object";
    handles.push_back(h);
  }
  // One file for each name, all directly in the folder: none was merged with another or written
  // elsewhere.
  EXPECT_EQ(NameFiles().size(), std::size(names));
  EXPECT_FALSE(fs::exists(host.Root() / "escape.mutex"));
  EXPECT_FALSE(fs::exists(host.Root() / "escape"));
  for (HANDLE h : handles) CloseHandle(h);
  EXPECT_TRUE(NameFiles().empty());
}

// With the ".mutex" ending, 249 characters make a file name of 255, the longest Linux file systems
// usually take, and 250 make 256. The two MAX_PATH names differ only in their last character, so
// cutting names short would merge them. The 200 accented letters take 400 bytes in UTF-8.
TEST_F(MutexTest, LongNamesAndMissingNames) {
  // Names up to MAX_PATH characters work, also those too long to be written out as a file
  // name, and distinct long names stay distinct.
  const std::u16string names[] = {
      std::u16string(249, u'n'),      std::u16string(250, u'n'),
      std::u16string(MAX_PATH, u'n'), std::u16string(MAX_PATH - 1, u'n') + u"m",
      std::u16string(200, u'\u00e9'),
  };
  std::vector<HANDLE> handles;
  for (const auto& name : names) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    ASSERT_NE(h, nullptr) << name.size();
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << name.size();
    handles.push_back(h);
  }
  // Opens each name while its first handle is still held, which shows that a long name leads to
  // the same object every time.
  for (const auto& name : names) {
    HANDLE h = OpenMutexW(0, FALSE, name.c_str());
    EXPECT_NE(h, nullptr);
    CloseHandle(h);
  }
  for (HANDLE h : handles) CloseHandle(h);
  EXPECT_TRUE(NameFiles().empty());

  // One character past the limit is refused by create and open alike, with an error of its own.
  std::u16string overMaxPath(MAX_PATH + 1, u'n');
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, overMaxPath.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(OpenMutexW(0, FALSE, overMaxPath.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);

  // A null name means "unnamed" to CreateMutexW, but there is nothing to open without a name.
  EXPECT_EQ(OpenMutexW(0, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// A null name and an empty one both make an unnamed mutex. Such mutexes leave no file, and the
// second create reports ERROR_SUCCESS because it does not join the first.
TEST_F(MutexTest, UnnamedMutexesAreDistinctAndPrivate) {
  HANDLE a = CreateMutexW(nullptr, TRUE, nullptr);
  HANDLE b = CreateMutexW(nullptr, FALSE, u"");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(MutexOwnedByCurrentThread(a));
  EXPECT_FALSE(MutexOwnedByCurrentThread(b));
  EXPECT_TRUE(NameFiles().empty());
  CloseHandle(a);
  CloseHandle(b);
}

TEST_F(MutexTest, CreatesThePrivateFolderAndRefusesAnUnsafeOne) {
  HANDLE h = CreateMutexW(nullptr, TRUE, u"Quillon");
  ASSERT_NE(h, nullptr);
  struct stat st {};
  // lstat looks at the entry itself, so a link in the folder's place would not pass as a
  // directory.
  ASSERT_EQ(::lstat(host.NamedObjectDir().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CloseHandle(h);

  const fs::path dir = host.NamedObjectDir();
  const fs::path elsewhere = host.Root() / "elsewhere";
  // The link's target has the right mode itself, so in the "a link" case the refusal can only come
  // from the link.
  fs::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, which is why both paths are
    // passed as arguments.
    void (*make)(const fs::path& dir, const fs::path& elsewhere);
  } unsafe[] = {
      {"open to others",
       [](const fs::path& d, const fs::path&) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0755);
       }},
      {"a link", [](const fs::path& d, const fs::path& e) { fs::create_directory_symlink(e, d); }},
      {"a file", [](const fs::path& d, const fs::path&) { std::ofstream(d.string()) << "x"; }},
  };
  for (const auto& c : unsafe) {
    SCOPED_TRACE(c.what);
    // Removes what the previous case left. For a link this deletes the link and not the folder it
    // points to.
    fs::remove_all(dir);
    c.make(dir, elsewhere);
    // Create must fail and not repair or replace what it finds. Open must give the same error, and
    // not ERROR_FILE_NOT_FOUND, which would read as "no such mutex".
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, u"Quillon"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenMutexW(0, FALSE, u"Quillon"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // Nothing was written through the link.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Checks the order of choice: an absolute XDG_RUNTIME_DIR first, then the user's runtime folder if
// it is a real directory, private and owned by this user, and last .cache under the home folder.
// An empty or relative XDG value counts as unset.
TEST(NamedObjectFolder, IsOneNoOtherLocalUserCanMakeFirst) {
  // A fake /run/user/<uid> in a scratch folder, made safe or unsafe per case, and a fake home.
  ScriptedHost scratch;
  const fs::path userRuntime = scratch.Root() / "run-user";
  const fs::path home = scratch.Root() / "home";
  const fs::path elsewhere = scratch.Root() / "elsewhere";
  fs::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0700);
  enum class Runtime { kMissing, kPrivate, kOpen, kLink, kFile, kOtherUser };
  const struct {
    const char* what;
    const char* xdg;  // null: unset
    Runtime runtime;
    const char* homeValue;  // null: unset
    fs::path expected;
  } cases[] = {
      {"session runtime folder", "/run/user/1000", Runtime::kPrivate, "/h",
       "/run/user/1000/platform-objects"},
      {"no session folder: the user's runtime folder", nullptr, Runtime::kPrivate, "/h",
       userRuntime / "platform-objects"},
      {"empty", "", Runtime::kPrivate, "/h", userRuntime / "platform-objects"},
      {"relative", "relative/dir", Runtime::kPrivate, "/h", userRuntime / "platform-objects"},
      {"no runtime folder: home", nullptr, Runtime::kMissing, home.c_str(),
       home / ".cache/platform-objects"},
      {"runtime folder open to others", nullptr, Runtime::kOpen, home.c_str(),
       home / ".cache/platform-objects"},
      {"runtime folder is a link", nullptr, Runtime::kLink, home.c_str(),
       home / ".cache/platform-objects"},
      {"runtime folder is a file", nullptr, Runtime::kFile, home.c_str(),
       home / ".cache/platform-objects"},
      {"runtime folder of another user", nullptr, Runtime::kOtherUser, home.c_str(),
       home / ".cache/platform-objects"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(userRuntime);
    switch (c.runtime) {
      case Runtime::kMissing:
        break;
      case Runtime::kPrivate:
      case Runtime::kOpen:
      case Runtime::kOtherUser:
        fs::create_directory(userRuntime);
        ::chmod(userRuntime.c_str(), c.runtime == Runtime::kOpen ? 0755 : 0700);
        // A group of -1 leaves the group unchanged, so only the owner differs from the private
        // case.
        if (c.runtime == Runtime::kOtherUser &&
            ::chown(userRuntime.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0) {
          continue;  // only a privileged test run can give a folder away
        }
        break;
      case Runtime::kLink:
        fs::create_directory_symlink(elsewhere, userRuntime);
        break;
      case Runtime::kFile:
        std::ofstream(userRuntime.string()) << "x";
        break;
    }
    // Takes the runtime folder as an argument, which lets the scratch folder stand in for the real
    // one under /run/user.
    const fs::path chosen = ChooseNamedObjectDir(c.xdg, userRuntime, c.homeValue);
    EXPECT_EQ(chosen, c.expected);
    // Never a name in a folder every user may write to.
    EXPECT_NE(chosen.parent_path(), fs::path("/tmp"));
  }
}

// Starts with an empty home, so both .cache and the folder inside it have to be created, and each
// must come out with mode 0700.
TEST(NamedObjectFolder, TheHomeFallbackIsMadePrivateWithItsParent) {
  ScriptedHost scratch;
  const fs::path home = scratch.Root() / "home";
  fs::create_directory(home);
  const fs::path dir = ChooseNamedObjectDir(nullptr, scratch.Root() / "missing", home.c_str());
  DWORD error = 0;
  // Returns an open descriptor that the caller must close, or a negative value with the reason in
  // error.
  int fd = OpenNamedObjectDir(dir, &error);
  ASSERT_GE(fd, 0) << error;
  ::close(fd);
  for (const fs::path& made : {home / ".cache", dir}) {
    struct stat st {};
    ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
}

// Real processes on the Linux host, each with the same private runtime folder.
class MutexProcessTest : public ::testing::Test {
 protected:
  // Its root serves as XDG_RUNTIME_DIR for the children, so all holders of one test meet in the
  // same folder and do not touch the user's own.
  ScriptedHost scratch;  // only for its private temporary folder

  // A holder that takes one-letter commands on its standard input and answers each with a line.
  std::unique_ptr<harness::ChildProcess> Start(const std::string& name) {
    auto child = std::make_unique<harness::ChildProcess>(
        std::vector<std::string>{MUTEX_HOLDER_PATH, name},
        harness::EnvironmentWith({{"XDG_RUNTIME_DIR", scratch.Root().string()}}),
        harness::ChildStreams{.input = true, .out = harness::Stream::kPipe});
    // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(child->Started());
    return child;
  }

  // The holder's next answer; "<eof>" when it has gone.
  static std::string Answer(harness::ChildProcess& child) {
    // There is no time limit: the read ends with a line or with the end of the output. "<eof>"
    // matches no expected answer, so a holder that died fails the comparison.
    return child.ReadLine(harness::Clock::time_point::max()).value_or("<eof>");
  }

  static std::string Ask(harness::ChildProcess& child, char command) {
    child.Send(command);
    return Answer(child);
  }

  // The end of its input tells the holder to finish. The fallback of -1 does not read as a normal
  // exit, so a missing status fails too.
  static void End(harness::ChildProcess& child) {
    child.CloseInput();
    const int status = child.WaitForExit(harness::Clock::time_point::max()).value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  fs::path ObjectDir() const { return scratch.Root() / "platform-objects"; }
};

TEST_F(MutexProcessTest, OfTwoStartedAtTheSameMomentExactlyOneGetsThrough) {
  // Two processes run the single-instance test (or a bare create) at the same moment, round
  // after round, each round on a fresh name.
  auto a = Start("Quillon");
  auto b = Start("Quillon");
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    // Even rounds run the single-instance test and odd ones the bare create, whose loser answers
    // "exists" and not "opened".
    const char test = round % 2 == 0 ? 'q' : 'c';
    // Both commands go out before either answer is read. Waiting for the first answer here would
    // run the processes one after the other and remove the race being tested.
    a->Send(test);
    b->Send(test);
    // The answers are read in a fixed order whichever process finished first; the other line waits
    // in its pipe.
    std::string answers[] = {Answer(*a), Answer(*b)};
    int created = 0;
    for (const auto& answer : answers) {
      if (answer == "created") {
        ++created;
      } else {
        EXPECT_TRUE(answer == "exists" || answer == "opened") << answer;
      }
    }
    // Two would mean that both processes believe they are the first, none that both gave way. An
    // ASSERT stops at the first bad round and shows both answers.
    ASSERT_EQ(created, 1) << answers[0] << " / " << answers[1];
    for (auto* child : {a.get(), b.get()}) {
      // Both holders must have closed their handles and moved to the next name before a new round
      // starts, or they could race on different names or on one still held.
      ASSERT_EQ(Ask(*child, 'x'), "closed");
      ASSERT_EQ(Ask(*child, 'n'), "next");
    }
  }
  End(*a);
  End(*b);
  struct stat st {};
  ASSERT_EQ(::lstat(ObjectDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The name follows the open handles and not the life of the process: the first holder is still
// running when the third gets "created". Its own later create then joins the third's mutex and
// answers "exists".
TEST_F(MutexProcessTest, ACopyStartedAfterTheFirstClosedItsHandleGetsThrough) {
  auto first = Start("Quillon");
  EXPECT_EQ(Ask(*first, 'q'), "created");
  auto second = Start("Quillon");
  EXPECT_EQ(Ask(*second, 'q'), "opened");
  EXPECT_EQ(Ask(*second, 'x'), "closed");
  EXPECT_EQ(Ask(*first, 'x'), "closed");
  auto third = Start("Quillon");
  EXPECT_EQ(Ask(*third, 'q'), "created");
  EXPECT_EQ(Ask(*first, 'c'), "exists");
  End(*first);
  End(*second);
  End(*third);
  // Checked after all three holders have ended, since the first and the third still held the name
  // until then.
  EXPECT_FALSE(fs::exists(ObjectDir() / "Quillon.mutex"));
}

// SIGKILL cannot be caught, so the holder has no chance to close its handle or remove its file.
// The name must still be free afterwards.
TEST_F(MutexProcessTest, AHolderKilledWithSigkillNoLongerKeepsTheName) {
  auto holder = Start("Quillon");
  EXPECT_EQ(Ask(*holder, 'c'), "created");
  holder->Stop(SIGKILL);
  // Waits until the process has really gone; asking earlier could still find the name held.
  const int status = holder->WaitForExit(harness::Clock::time_point::max()).value_or(-1);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto next = Start("Quillon");
  // The open comes before the create, so it tests what the killed holder left behind. The answer
  // carries the error number, here "missing 2".
  EXPECT_EQ(Ask(*next, 'o'), "missing " + std::to_string(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Ask(*next, 'q'), "created");
  End(*next);
}

}  // namespace
}  // namespace platform
