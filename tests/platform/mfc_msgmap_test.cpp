// Message maps: lookup order within a map, fall-through to the base map, command routing by
// id and notification code, the typed adapters, and handler signature checks at compile time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx_cmdtarget.h"

namespace {

// These numbers lie above WM_USER, 0x0400, and so do not collide with the system's own window
// messages.
constexpr UINT kMsgShadowed = 0x0401;
constexpr UINT kMsgBaseOnly = 0x0402;
constexpr UINT kMsgTwice = 0x0403;
constexpr UINT kMsgUnmapped = 0x0404;
constexpr UINT kMsgTimer = 0x0405;
constexpr UINT kMsgMouse = 0x0406;
constexpr UINT kMsgPower = 0x0407;
constexpr UINT kMsgMove = 0x0408;
constexpr UINT kMsgKey = 0x0409;
constexpr UINT kIdHelp = 0xE146;
constexpr UINT kIdOk = 1;

class CBaseTarget : public CCmdTarget {
 public:
  std::vector<std::string> log;

  void OnHelp() { log.push_back("Base::OnHelp"); }
  // Virtual, unlike the other handlers here. The base map's entry for kIdOk can therefore reach an
  // override in a derived class that has no entry of its own.
  virtual void OnOK() { log.push_back("Base::OnOK"); }
  // Not virtual: the derived class hides it by name, and which one runs depends on the map that is
  // searched first. The results 1 and 2 tell them apart.
  LRESULT OnShadowed(WPARAM, LPARAM) {
    log.push_back("Base::OnShadowed");
    return 1;
  }
  LRESULT OnBaseOnly(WPARAM w, LPARAM l) {
    log.push_back("Base::OnBaseOnly(" + std::to_string(w) + ", " + std::to_string(l) + ")");
    return 7;
  }
  void OnSleep() { log.push_back("Base::OnSleep"); }

  DECLARE_MESSAGE_MAP()
};

// The chain runs from a class's map to that of the class named second, here CCmdTarget. The button
// entry matches id 1000 with notification code 0, BN_CLICKED.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_MESSAGE(kMsgShadowed, &CBaseTarget::OnShadowed)
ON_MESSAGE(kMsgBaseOnly, &CBaseTarget::OnBaseOnly)
ON_COMMAND(kIdHelp, &CBaseTarget::OnHelp)
ON_COMMAND(kIdOk, &CBaseTarget::OnOK)
ON_BN_CLICKED(1000, &CBaseTarget::OnSleep)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
 public:
  // Has no entry in the derived map; it is reached through the base's entry and virtual dispatch.
  void OnOK() override { log.push_back("Derived::OnOK"); }
  LRESULT OnShadowed(WPARAM, LPARAM) {
    log.push_back("Derived::OnShadowed");
    return 2;
  }
  LRESULT OnTwiceFirst(WPARAM, LPARAM) {
    log.push_back("Derived::OnTwiceFirst");
    return 3;
  }
  // Mapped to the same message as OnTwiceFirst but listed after it. A result of 4 would mean that
  // the search had not stopped at the first match.
  LRESULT OnTwiceSecond(WPARAM, LPARAM) {
    log.push_back("Derived::OnTwiceSecond");
    return 4;
  }
  void OnHibernate() { log.push_back("Derived::OnHibernate"); }
  void OnSleepAgain() { log.push_back("Derived::OnSleepAgain"); }
  void OnRangeOther() { log.push_back("Derived::OnRangeOther"); }
  void OnTimer(UINT_PTR id) { log.push_back("Derived::OnTimer(" + std::to_string(id) + ")"); }
  void OnMouseMove(UINT flags, CPoint pt) {
    log.push_back("Derived::OnMouseMove(" + std::to_string(flags) + ", " + std::to_string(pt.x) +
                  ", " + std::to_string(pt.y) + ")");
  }
  // The return value becomes the message's result, so 0x55 must arrive at the caller. The void
  // handlers give 0 instead.
  UINT OnPowerBroadcast(UINT event, LPARAM data) {
    log.push_back("Derived::OnPowerBroadcast(" + std::to_string(event) + ", " +
                  std::to_string(data) + ")");
    return 0x55;
  }
  void OnMove(int x, int y) {
    log.push_back("Derived::OnMove(" + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
  // The count and the flags are the low and high words of lParam: MAKELONG(1, 0x1C) arrives as 1
  // and 28.
  void OnKeyDown(UINT ch, UINT rep, UINT flags) {
    log.push_back("Derived::OnKeyDown(" + std::to_string(ch) + ", " + std::to_string(rep) + ", " +
                  std::to_string(flags) + ")");
  }

  // Handlers of the wrong shape, checked below.
  int OnTimerWrong(UINT_PTR) { return 0; }
  void OnSleepWrong(int) {}
  void OnConstSleep() const {}

  DECLARE_MESSAGE_MAP()
};

// The typed entry for each message kind is built through the same adapters that the window
// message macros use.
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_MESSAGE(kMsgShadowed, &CDerivedTarget::OnShadowed)
ON_MESSAGE(kMsgTwice, &CDerivedTarget::OnTwiceFirst)
ON_MESSAGE(kMsgTwice, &CDerivedTarget::OnTwiceSecond)
ON_BN_CLICKED(1001, &CDerivedTarget::OnHibernate)
ON_CONTROL(5, 1000, &CDerivedTarget::OnRangeOther){
    // These entries are written out in full. Each adapter takes its handler as a template argument
    // and unpacks wParam and lParam into that handler's parameters.
    kMsgTimer, 0, 0, 0, &afx::Call_v_uptr<ThisClass, &ThisClass::OnTimer>},
    {kMsgMouse, 0, 0, 0, &afx::Call_v_u_pt<ThisClass, &ThisClass::OnMouseMove>},
    {kMsgPower, 0, 0, 0, &afx::Call_u_u_l<ThisClass, &ThisClass::OnPowerBroadcast>},
    {kMsgMove, 0, 0, 0, &afx::Call_v_ii<ThisClass, &ThisClass::OnMove>},
    {kMsgKey, 0, 0, 0, &afx::Call_v_uuu<ThisClass, &ThisClass::OnKeyDown>},
    END_MESSAGE_MAP()

    // A handler whose signature does not match its entry does not fit, so its entry cannot be
    // built.
    static_assert(afx::HandlerOf<CDerivedTarget, &CDerivedTarget::OnTimer, void(UINT_PTR)>);
// The parameter fits but the return type is int where void is required.
static_assert(!afx::HandlerOf<CDerivedTarget, &CDerivedTarget::OnTimerWrong, void(UINT_PTR)>);
static_assert(!afx::HandlerOf<CDerivedTarget, &CDerivedTarget::OnSleepWrong, void()>);
// A const member function has a different type, even with the same parameters and result.
static_assert(!afx::HandlerOf<CDerivedTarget, &CDerivedTarget::OnConstSleep, void()>);
static_assert(!afx::HandlerOf<CDerivedTarget, &CDerivedTarget::OnShadowed, void(UINT_PTR)>);
// An inherited handler fits the derived class; a derived handler never fits its base.
static_assert(afx::HandlerOf<CDerivedTarget, &CBaseTarget::OnHelp, void()>);
// A pointer to a derived member does not convert to one of the base, since a base object need not
// have that member.
static_assert(!afx::HandlerOf<CBaseTarget, &CDerivedTarget::OnHibernate, void()>);

// The search starts in the derived map and moves to the base map when nothing matches, which is
// how kMsgBaseOnly is found. In the mouse row MAKELONG(0xFFFE, 30) is 0x001EFFFE, whose low word
// read with its sign gives x = -2 and whose high word gives y = 30.
TEST(MfcMessageMap, WindowMessagesGoToTheFirstEntryOfTheNearestMap) {
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool handled;
    LRESULT result;
    std::vector<std::string> log;
  } cases[] = {
      {kMsgShadowed, 0, 0, true, 2, {"Derived::OnShadowed"}},
      {kMsgBaseOnly, 9, 11, true, 7, {"Base::OnBaseOnly(9, 11)"}},
      {kMsgTwice, 0, 0, true, 3, {"Derived::OnTwiceFirst"}},
      {kMsgUnmapped, 0, 0, false, -1, {}},
      {kMsgTimer, 99, 0, true, 0, {"Derived::OnTimer(99)"}},
      // Mouse coordinates are signed 16-bit values: 0xFFFE is -2.
      {kMsgMouse,
       1,
       static_cast<LPARAM>(MAKELONG(0xFFFE, 30)),
       true,
       0,
       {"Derived::OnMouseMove(1, -2, 30)"}},
      {kMsgPower, 10, 3, true, 0x55, {"Derived::OnPowerBroadcast(10, 3)"}},
      {kMsgMove,
       0,
       static_cast<LPARAM>(MAKELONG(594, 416)),
       true,
       0,
       {"Derived::OnMove(594, 416)"}},
      {kMsgKey,
       13,
       static_cast<LPARAM>(MAKELONG(1, 0x1C)),
       true,
       0,
       {"Derived::OnKeyDown(13, 1, 28)"}},
      // A command is never taken as a window message.
      {WM_COMMAND, 1000, 0, false, -1, {}},
  };
  for (const auto& c : cases) {
    CDerivedTarget target;
    // No handler returns -1, so finding it afterwards proves that an unhandled message left the
    // result untouched.
    LRESULT result = -1;
    EXPECT_EQ(target.DispatchMapMessage(c.message, c.wParam, c.lParam, &result) != FALSE, c.handled)
        << std::hex << c.message;
    EXPECT_EQ(result, c.result) << std::hex << c.message;
    EXPECT_EQ(target.log, c.log) << std::hex << c.message;
  }
}

// Id and code must both match. Id 1000 with code 0 passes over the derived entry, which wants code
// 5, and lands in the base's OnSleep. Id 1001 with code 5 finds nothing, as its one entry wants
// code 0.
TEST(MfcMessageMap, CommandsRouteByIdAndNotificationCode) {
  const struct {
    UINT id;
    int code;
    bool handled;
    std::vector<std::string> log;
  } cases[] = {
      {1001, 0, true, {"Derived::OnHibernate"}},
      {1000, 0, true, {"Base::OnSleep"}},
      {1000, 5, true, {"Derived::OnRangeOther"}},
      {1001, 5, false, {}},
      {1002, 0, false, {}},
      {kIdHelp, 0, true, {"Base::OnHelp"}},
      // The base map's entry calls the virtual handler, so the override runs.
      {kIdOk, 0, true, {"Derived::OnOK"}},
  };
  for (const auto& c : cases) {
    // A new target for each row keeps the log to that row's calls.
    CDerivedTarget target;
    EXPECT_EQ(target.OnCmdMsg(c.id, c.code, nullptr, nullptr) != FALSE, c.handled) << c.id;
    EXPECT_EQ(target.log, c.log) << c.id;
  }
}

TEST(MfcMessageMap, HandlerInfoQueryNamesTheTargetWithoutCalling) {
  CDerivedTarget target;
  AFX_CMDHANDLERINFO info{nullptr};
  EXPECT_TRUE(target.OnCmdMsg(1001, 0, nullptr, &info));
  EXPECT_EQ(info.pTarget, &target);
  EXPECT_TRUE(target.log.empty());
  // The query fails for an id that no map in the chain knows, so its result tells whether a
  // command has a handler.
  EXPECT_FALSE(target.OnCmdMsg(4242, 0, nullptr, &info));
}

// The search goes from derived to base and not the other way. The timer message and id 1001 are
// mapped in the derived class alone, so a base object leaves both unhandled, and its own
// OnShadowed runs with result 1.
TEST(MfcMessageMap, BaseObjectSeesOnlyItsOwnChain) {
  CBaseTarget target;
  LRESULT result = 0;
  EXPECT_TRUE(target.DispatchMapMessage(kMsgShadowed, 0, 0, &result));
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(target.DispatchMapMessage(kMsgTimer, 0, 0, &result));
  EXPECT_FALSE(target.OnCmdMsg(1001, 0, nullptr, nullptr));
  EXPECT_EQ(target.log, (std::vector<std::string>{"Base::OnShadowed"}));
}

}  // namespace
