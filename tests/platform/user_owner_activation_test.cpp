// Activation when an owner is first shown while a window it owns is active: the owned window
// keeps the activation and the keyboard focus; an owner shown with nothing of its own active
// is activated as usual.
#include "user_test_support.h"

namespace user_test {
namespace {

using OwnerActivation = UserTest;

TEST_F(OwnerActivation, AnOwnerShownWhileItsOwnedWindowIsActiveLeavesItActive) {
  const HWND owner = MakeWindow("owner", WS_POPUP, 0, 0, 200, 100);
  const HWND owned = MakeWindow("owned", WS_POPUP, 0, 0, 200, 100, owner);
  const HWND edit = MakeWindow("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owned, 7);
  ShowWindow(owned, SW_SHOW);
  SetFocus(edit);
  ASSERT_EQ(GetActiveWindow(), owned);

  ShowWindow(owner, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(owner));
  EXPECT_EQ(GetActiveWindow(), owned);
  EXPECT_EQ(GetFocus(), edit);
  // The owned window stays above its owner.
  EXPECT_EQ(GetWindow(owner, GW_HWNDPREV), owned);

  // Shown again once visible, the owner takes the activation as asked.
  ShowWindow(owner, SW_SHOWNORMAL);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(OwnerActivation, AWindowShownWhileAnUnrelatedWindowIsActiveIsActivated) {
  const HWND other = MakeWindow("other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  SetActiveWindow(other);
  const HWND window = MakeWindow("window", WS_POPUP, 0, 0, 200, 100);
  ShowWindow(window, SW_SHOWNORMAL);
  EXPECT_EQ(GetActiveWindow(), window);
}

}  // namespace
}  // namespace user_test
