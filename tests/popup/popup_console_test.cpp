// A console with no user to wait for (locked workstation, inactive session, failed session
// query): the preselected choice is carried out while the option dialog initialises, after its
// labels, layout, preselection, timers and display request, and the popup ends.
#include "popup_fixture.h"

namespace popup_test {
namespace {

struct ConsoleCase {
  const char* what;
  std::optional<DWORD> connectState;
  bool inputDesktop;
};

const ConsoleCase kNotInteractive[] = {
    {"locked workstation", 0, false},
    {"disconnected session", 4, true},
    {"connected but not active", 1, true},
    {"failed session query", std::nullopt, true},
};

class Console : public PopupTest {
 protected:
  void Arrange(const ConsoleCase& c) {
    host.effects.clear();
    host.connectState = c.connectState;
    host.inputDesktop = c.inputDesktop;
  }

  // The display request and the power actions, in the order they were made.
  std::vector<std::string> ActionsWithDisplayRequest() const {
    std::vector<std::string> lines;
    for (const platform::Effect& effect : host.effects) {
      if (effect.call == "SetSuspendState" || effect.call == "ExitWindowsEx" ||
          effect.call == "SetThreadExecutionState") {
        lines.push_back(effect.ToString());
      }
    }
    return lines;
  }
};

TEST_F(Console, WithNoUserToWaitForThePreselectedChoiceIsCarriedOutAtOnce) {
  const struct {
    POWER_ACTION action;
    const char* expected;
  } policies[] = {
      {PowerActionSleep, "SetSuspendState(0, 0, 0)"},
      {PowerActionHibernate, "SetSuspendState(1, 0, 0)"},
      {PowerActionShutdownOff, "ExitWindowsEx(12, 0x80020003)"},
  };
  for (const ConsoleCase& c : kNotInteractive) {
    for (const auto& p : policies) {
      SCOPED_TRACE(std::string(c.what) + ", " + p.expected);
      Arrange(c);
      host.powerButton = platform::PowerButtonPolicy{p.action, p.action};
      // No script: nothing may wait for input.
      EXPECT_EQ(RunPopup(), IDCANCEL);
      EXPECT_EQ(ActionsWithDisplayRequest(),
                (std::vector<std::string>{"SetThreadExecutionState(2)", p.expected}));
      EXPECT_EQ(foregroundAfterEnd, nullptr);
    }
  }
}

// The policy ends the dialog first, then the immediate action ends it a second time, with no
// choice to carry out: nothing happens and the popup ends once.
TEST_F(Console, WithNoOfferedActionOrNoReadablePolicyNothingIsCarriedOut) {
  for (const ConsoleCase& c : kNotInteractive) {
    for (const bool policyReadable : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (policyReadable ? ", action none" : ", no policy"));
      Arrange(c);
      host.powerButton =
          policyReadable
              ? std::optional<platform::PowerButtonPolicy>({PowerActionNone, PowerActionNone})
              : std::nullopt;
      EXPECT_EQ(RunPopup(), IDCANCEL);
      EXPECT_TRUE(PowerActions().empty());
      EXPECT_EQ(foregroundAfterEnd, nullptr);
    }
  }
  // The window system is left clean: a popup run afterwards works as usual.
  host.connectState = 0;
  host.inputDesktop = true;
  host.powerButton = platform::PowerButtonPolicy{PowerActionHibernate, PowerActionHibernate};
  host.effects.clear();
  host.KeyDown(VK_RETURN);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(PowerActions(), std::vector<std::string>{"SetSuspendState(1, 0, 0)"});
}

TEST_F(Console, AnActiveConsoleWithAnOpenableDesktopWaitsForTheUser) {
  host.powerButton = platform::PowerButtonPolicy{PowerActionSleep, PowerActionSleep};
  bool open = false;
  host.Then([&] { open = Dialog().IsWindowVisible() != FALSE; }).KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_TRUE(open);
  EXPECT_TRUE(PowerActions().empty());
}

}  // namespace
}  // namespace popup_test
