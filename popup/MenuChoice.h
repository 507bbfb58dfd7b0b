// The popup's four choices: their values, the buttons' control ids and the "no choice" value
// that the option dialog holds until the power policy has named one.
#pragma once

#include <cstdint>

// The index of a popup choice; any value outside kChoiceSleep..kChoiceDoNothing means that no
// choice is current.
using MenuChoice = std::int32_t;

constexpr MenuChoice kChoiceNone = 0;
constexpr MenuChoice kChoiceSleep = 1;
constexpr MenuChoice kChoiceHibernate = 2;
constexpr MenuChoice kChoiceShutDown = 3;
constexpr MenuChoice kChoiceDoNothing = 4;

constexpr bool IsChoice(MenuChoice choice) {
  return choice >= kChoiceSleep && choice <= kChoiceDoNothing;
}

// The button of a choice is control 999 + choice (1000 Sleep ... 1003 Do nothing).
constexpr int kChoiceControlBase = 999;
constexpr int ControlIdOfChoice(MenuChoice choice) {
  return kChoiceControlBase + choice;
}
// The choice whose button is control `controlId`, or kChoiceNone for any other control.
constexpr MenuChoice ChoiceOfControl(int controlId) {
  const MenuChoice choice = controlId - kChoiceControlBase;
  return IsChoice(choice) ? choice : kChoiceNone;
}
