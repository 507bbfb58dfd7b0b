// The option dialog's two timers: the Sleep label follows the firmware's Snapwake state within
// one 700 ms tick, and the labels are re-applied on the first two 200 ms ticks only.
#include "popup_fixture.h"

namespace popup_test {
namespace {

using Timers = PopupTest;

// The system's own values, written out rather than taken from the dialog's constants: Snapwake
// is polled by timer 99 every 700 ms, the labels by timer 88 every 200 ms.
TEST_F(Timers, TheTwoTimersAre99Every700MsAnd88Every200Ms) {
  const struct {
    UINT_PTR id;
    UINT_PTR other;
    std::uint64_t periodMs;
  } cases[] = {{99, 88, 700}, {88, 99, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    std::uint64_t start = 0;
    std::uint64_t firstTick = 0;
    std::uint64_t secondTick = 0;
    BOOL killedOther = FALSE;
    BOOL killedUnknown = TRUE;
    BOOL killedOwn = FALSE;
    host.Then([&] {
          start = host.nowMs;
          // Only the timer under test stays; ids the dialog does not use are not there.
          killedOther = ::KillTimer(Dialog().m_hWnd, c.other);
          killedUnknown = ::KillTimer(Dialog().m_hWnd, 100);
        })
        .AdvanceToNextTimer()
        .Then([&] { firstTick = host.nowMs; })
        .AdvanceToNextTimer()
        .Then([&] {
          secondTick = host.nowMs;
          killedOwn = ::KillTimer(Dialog().m_hWnd, c.id);
        })
        .KeyDown(VK_ESCAPE);
    EXPECT_EQ(RunPopup(), IDCANCEL);
    EXPECT_TRUE(killedOther);
    EXPECT_FALSE(killedUnknown);
    EXPECT_TRUE(killedOwn);
    EXPECT_EQ(firstTick - start, c.periodMs);
    EXPECT_EQ(secondTick - firstTick, c.periodMs);
  }
}

TEST_F(Timers, TheSleepLabelFollowsSnapwakeWithinOneTick) {
  snapwakeOn = true;
  std::vector<std::u16string> labels;
  const auto record = [&] { labels.push_back(TextOf(Dialog().m_btnSleep)); };
  host.Then(record)
      .Then([&] { snapwakeOn = false; })
      .Advance(kTimerSnapwakePeriodMs)
      .Then(record)
      .Then([&] { snapwakeOn = true; })
      .Advance(kTimerSnapwakePeriodMs)
      .Then(record)
      .KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(labels,
            (std::vector<std::u16string>{u"Sleep (Snapwake)", u"Sleep", u"Sleep (Snapwake)"}));
}

TEST_F(Timers, AnUnchangedSnapwakeStateLeavesTheSleepLabelAlone) {
  std::u16string label;
  // After the label timer's two re-applications (200 and 400 ms), only the Snapwake timer
  // could set the text, and it does so only on a change.
  host.Advance(kTimerLabelsPeriodMs)
      .Advance(kTimerLabelsPeriodMs)
      .Then([&] { Dialog().m_btnSleep.SetWindowText(u"changed"); })
      .Advance(kTimerSnapwakePeriodMs * 3)
      .Then([&] { label = TextOf(Dialog().m_btnSleep); })
      .KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(label, u"changed");
}

TEST_F(Timers, TheLabelsAreReappliedOnTheFirstTwoTicksOnly) {
  std::vector<std::u16string> afterTicks;
  std::vector<int> ticks;
  const auto spoil = [&] {
    CFDlg& dlg = Dialog();
    for (CWnd* button :
         {static_cast<CWnd*>(&dlg.m_btnSleep), static_cast<CWnd*>(&dlg.m_btnHibernate),
          static_cast<CWnd*>(&dlg.m_btnShutDown), static_cast<CWnd*>(&dlg.m_btnDoNothing)}) {
      button->SetWindowText(u"x");
    }
  };
  const auto record = [&] {
    CFDlg& dlg = Dialog();
    afterTicks.push_back(TextOf(dlg.m_btnSleep) + u"|" + TextOf(dlg.m_btnHibernate) + u"|" +
                         TextOf(dlg.m_btnShutDown) + u"|" + TextOf(dlg.m_btnDoNothing));
    ticks.push_back(g_labelRefreshTicks);
  };
  for (int tick = 0; tick < 3; ++tick) {
    host.Then(spoil).Advance(kTimerLabelsPeriodMs).Then(record);
  }
  host.KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  const std::u16string labels = u"Sleep|Hibernate|Shut down|Do nothing";
  EXPECT_EQ(afterTicks, (std::vector<std::u16string>{labels, labels, u"x|x|x|x"}));
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace popup_test
