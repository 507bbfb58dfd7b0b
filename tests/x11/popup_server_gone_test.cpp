// The X server going away while the popup shows: the copy ends at once with nothing carried out,
// one line on standard error and the exit status the README documents, never hanging or
// dumping core, and its single-instance lock is free again.
#include <gmock/gmock.h>
#include <signal.h>

#include <sstream>

#include "popup_x_fixture.h"

namespace x11_test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The README's exit status of a popup whose X server went away.
constexpr int kServerGoneStatus = 1;

class ServerGone : public PopupOnX, public ::testing::WithParamInterface<int> {};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_P(ServerGone, ThePopupEndsWithNothingDoneAndItsLockFree) {
  auto copy = StartQuillon();
  ASSERT_TRUE(WaitForPopup(*copy));
  // The test's own connection goes first: Xlib would end the test with it.
  x.Close();
  server.Stop(GetParam());

  const Ending ending = EndOf(*copy);
  ASSERT_TRUE(ending.exitCode.has_value()) << "the copy did not end";
  EXPECT_EQ(*ending.exitCode, kServerGoneStatus) << "-1: a signal ended it";
  EXPECT_THAT(ending.powerActions, IsEmpty());
  const std::vector<std::string> err = LinesOf(copy->Err());
  ASSERT_THAT(err, SizeIs(1)) << copy->Err();
  EXPECT_THAT(err[0], HasSubstr("X server"));

  // The lock is free: a copy with no display at all gets past it and, on a console that is not
  // interactive, carries out the preselected action at once (a copy that found the lock taken
  // would end with nothing done).
  auto next = StartQuillon("");
  const Ending nextEnding = EndOf(*next);
  EXPECT_EQ(nextEnding.exitCode, 0);
  EXPECT_THAT(nextEnding.powerActions, ::testing::ElementsAre(kSleepAction));
}

INSTANTIATE_TEST_SUITE_P(X, ServerGone, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGKILL ? std::string("Killed")
                                                        : std::string("Ended");
                         });

}  // namespace
}  // namespace x11_test
