// How a shown popup ends or stays: a second copy started while it shows ends at once without
// an action or a window of its own, and the window manager's close of either window ends the
// popup with nothing carried out. On a console that is not in the foreground nobody could
// answer: the power key's choice is carried out at once, with nothing shown.
#include <X11/keysym.h>
#include <gmock/gmock.h>

#include "popup_x_fixture.h"

namespace x11_test {
namespace {

using ::testing::IsEmpty;
using Lifetime = PopupOnX;

TEST_F(Lifetime, ASecondCopyEndsAtOnceWhileThePopupShows) {
  auto first = StartQuillon();
  ASSERT_TRUE(WaitForPopup(*first));

  auto second = StartQuillon();
  const Ending secondEnding = EndOf(*second);
  EXPECT_EQ(secondEnding.exitCode, 0);
  EXPECT_THAT(secondEnding.powerActions, IsEmpty());
  // The first one still shows and still takes its keys.
  EXPECT_EQ(harness::TopLevelsOf(x, first->Pid()).size(), 2u);
  input.Key(XK_Escape);
  const Ending firstEnding = EndOf(*first);
  EXPECT_EQ(firstEnding.exitCode, 0);
  EXPECT_THAT(firstEnding.powerActions, IsEmpty());
}

TEST_F(Lifetime, AnInactiveConsoleGetsThePowerKeysChoiceAtOnce) {
  // The root reports every map of a top-level window to the fixture's connection.
  XSync(x.Get(), False);
  while (XPending(x.Get()) > 0) {
    XEvent event;
    XNextEvent(x.Get(), &event);
  }
  auto copy = StartQuillon(Console::kInactive);
  const Ending ending = EndOf(*copy);
  EXPECT_EQ(ending.exitCode, 0);
  EXPECT_THAT(ending.powerActions, ::testing::ElementsAre(kSleepAction));
  // Under Wine the option dialog shows for a moment: the backdrop shows it once its
  // initialisation is over, which had already carried out the choice and hidden it.
  if (!UnderWine()) {
    XSync(x.Get(), False);
    XEvent map;
    EXPECT_FALSE(XCheckTypedEvent(x.Get(), MapNotify, &map))
        << "window 0x" << std::hex << map.xmap.window << " was mapped";
  }
}

TEST_F(Lifetime, TheWindowManagersCloseEndsThePopupWithNothingCarriedOut) {
  for (const bool onDialog : {false, true}) {
    SCOPED_TRACE(onDialog ? "close of the dialog" : "close of the backdrop");
    auto copy = StartQuillon();
    Popup popup;
    ASSERT_TRUE(WaitForPopup(*copy, &popup));
    harness::SendDeleteWindow(x, onDialog ? popup.dialog.id : popup.backdrop.id);
    const Ending ending = EndOf(*copy);
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_THAT(ending.powerActions, IsEmpty());
  }
}

}  // namespace
}  // namespace x11_test
