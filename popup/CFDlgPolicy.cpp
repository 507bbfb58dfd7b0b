// CFDlg's preselection: the choice that the power button is set to perform under the current
// power policy, for the power source in use (mains or battery).
#include "popup/CFDlg.h"

namespace {

// The choice a power-button action preselects, or kChoiceNone for an action the popup does not
// offer. Only power-off selects Shut down; a shutdown without power-off or with restart does not.
MenuChoice ChoiceOfPowerAction(POWER_ACTION action) {
  switch (action) {
    case PowerActionSleep:
      return kChoiceSleep;
    case PowerActionHibernate:
      return kChoiceHibernate;
    case PowerActionShutdownOff:
      return kChoiceShutDown;
    default:
      return kChoiceNone;
  }
}

}  // namespace

void CFDlg::UpdateChoiceFromPolicy() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return;
  // A policy that cannot be read holds no actions to go by: nothing changes, as when the power
  // status cannot be read.
  GLOBAL_POWER_POLICY globalPolicy{};
  POWER_POLICY powerPolicy{};
  if (!GetCurrentPowerPolicies(&globalPolicy, &powerPolicy)) return;

  // Any other line status means the system cannot tell.
  if (status.ACLineStatus == AC_LINE_OFFLINE || status.ACLineStatus == AC_LINE_ONLINE) {
    const POWER_ACTION action = status.ACLineStatus == AC_LINE_OFFLINE
                                    ? globalPolicy.user.PowerButtonDc.Action
                                    : globalPolicy.user.PowerButtonAc.Action;
    const MenuChoice choice = ChoiceOfPowerAction(action);
    if (IsChoice(choice)) {
      m_choice = choice;
    } else {
      // The power button does something the popup does not offer: the popup has no question.
      OnOK();
    }
  }

  HighlightChoice(m_choice);
  SetDefaultButton(m_choice);
}
