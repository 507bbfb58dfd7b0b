// MFC stand-in: message maps. A class's map is a static table of typed entries: each entry holds
// the message (and, for commands, the notification code and control id range) and one small
// adapter instantiated for the handler, a pointer to member of the class that declares the map.
// The adapter turns the message's parameters into the handler's own and calls it; a handler of
// the wrong signature fails the adapter's constraint and does not compile. No entry ever holds
// a member pointer cast to another type.
//
// This header holds the entry macros that need nothing of the window layer; the window message
// entries (ON_WM_PAINT, ON_WM_CTLCOLOR, ...) live with CWnd.
#pragma once

#include <type_traits>

#include "platform/afx_types.h"
#include "platform/user_controls.h"
#include "platform/user_input.h"
#include "platform/user_window.h"
#include "platform/win_types.h"

class CCmdTarget;

// An entry's adapter: calls the handler on the target with the message's parameters and gives
// the message's result.
using AFX_PMSGHANDLER = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message; 0 ends the table
  UINT nCode;     // notification code (commands) or 0
  UINT nID;       // first control or command id (commands) or 0
  UINT nLastID;   // last id of the range
  AFX_PMSGHANDLER pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root map
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification code of a plain command (a menu item, an accelerator, or a control's id sent with
// code 0, the same value as a button's click).
constexpr UINT CN_COMMAND = 0;

namespace afx {

// Sig T::* is the pointer-to-member type of a handler of signature Sig in class T; a handler fits
// when its member pointer converts to that type (it is T's own or inherited from a base of T).
template <class T, class Sig>
using HandlerPtr = Sig T::*;

template <class T, auto Pmf, class Sig>
concept HandlerOf = std::is_convertible_v<decltype(Pmf), HandlerPtr<T, Sig>>;

// A command or message without parameters: void OnX().
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void()> LRESULT Call_v_v(CCmdTarget* target, WPARAM, LPARAM) {
  HandlerPtr<T, void()> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)();
  return 0;
}

// ON_MESSAGE: LRESULT OnX(WPARAM, LPARAM), result passed on.
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, LRESULT(WPARAM, LPARAM)> LRESULT Call_l_wl(CCmdTarget* target,
                                                                      WPARAM wParam,
                                                                      LPARAM lParam) {
  HandlerPtr<T, LRESULT(WPARAM, LPARAM)> pmf = Pmf;
  return (static_cast<T*>(target)->*pmf)(wParam, lParam);
}

// WM_TIMER: void OnTimer(UINT_PTR nIDEvent).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(UINT_PTR)> LRESULT Call_v_uptr(CCmdTarget* target, WPARAM wParam,
                                                               LPARAM) {
  HandlerPtr<T, void(UINT_PTR)> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)(static_cast<UINT_PTR>(wParam));
  return 0;
}

// WM_MOVE: void OnMove(int x, int y), signed 16-bit coordinates packed in lParam.
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(int, int)> LRESULT Call_v_ii(CCmdTarget* target, WPARAM,
                                                             LPARAM lParam) {
  HandlerPtr<T, void(int, int)> pmf = Pmf;
  const CPoint pt(lParam);
  (static_cast<T*>(target)->*pmf)(pt.x, pt.y);
  return 0;
}

// WM_SIZE: void OnSize(UINT nType, int cx, int cy), unsigned 16-bit sizes packed in lParam.
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(UINT, int, int)> LRESULT Call_v_uii(CCmdTarget* target,
                                                                    WPARAM wParam, LPARAM lParam) {
  HandlerPtr<T, void(UINT, int, int)> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)(static_cast<UINT>(wParam), static_cast<int>(lParam & 0xFFFF),
                                  static_cast<int>((lParam >> 16) & 0xFFFF));
  return 0;
}

// Mouse messages: void OnX(UINT nFlags, CPoint point).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(UINT, CPoint)> LRESULT Call_v_u_pt(CCmdTarget* target,
                                                                   WPARAM wParam, LPARAM lParam) {
  HandlerPtr<T, void(UINT, CPoint)> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)(static_cast<UINT>(wParam), CPoint(lParam));
  return 0;
}

// Key messages: void OnX(UINT nChar, UINT nRepCnt, UINT nFlags).
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, void(UINT, UINT, UINT)> LRESULT Call_v_uuu(CCmdTarget* target,
                                                                      WPARAM wParam,
                                                                      LPARAM lParam) {
  HandlerPtr<T, void(UINT, UINT, UINT)> pmf = Pmf;
  (static_cast<T*>(target)->*pmf)(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
                                  static_cast<UINT>((lParam >> 16) & 0xFFFF));
  return 0;
}

// WM_POWERBROADCAST: UINT OnPowerBroadcast(UINT nPowerEvent, LPARAM nEventData), result passed on.
template <class T, auto Pmf>
requires HandlerOf<T, Pmf, UINT(UINT, LPARAM)> LRESULT Call_u_u_l(CCmdTarget* target, WPARAM wParam,
                                                                  LPARAM lParam) {
  HandlerPtr<T, UINT(UINT, LPARAM)> pmf = Pmf;
  return static_cast<LRESULT>((static_cast<T*>(target)->*pmf)(static_cast<UINT>(wParam), lParam));
}

// Walks a map and its base maps for the first entry of a window message (not a command).
const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
// Walks a map and its base maps for the first command entry whose code matches and whose id
// range holds nID.
const AFX_MSGMAP_ENTRY* FindCommandEntry(const AFX_MSGMAP* map, UINT nCode, UINT nID);

}  // namespace afx

// In the class declaration: the map's two queries.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// In one source file: the map of theClass, whose lookups fall through to baseClass's map.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = theClass;      \
    using TheBaseClass = baseClass;                   \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// Any message to LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, &::afx::Call_l_wl<ThisClass, memberFxn>},

// Commands: void memberFxn().
#define ON_COMMAND(id, memberFxn)                                        \
  {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), \
   &::afx::Call_v_v<ThisClass, memberFxn>},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                               \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
   &::afx::Call_v_v<ThisClass, memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)

// Window messages whose handlers take plain values.
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, &::afx::Call_v_uptr<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, &::afx::Call_v_v<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, &::afx::Call_v_v<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, &::afx::Call_v_ii<ThisClass, &ThisClass::OnMove>},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, &::afx::Call_v_uii<ThisClass, &ThisClass::OnSize>},
#define ON_WM_MOUSEMOVE() \
  {WM_MOUSEMOVE, 0, 0, 0, &::afx::Call_v_u_pt<ThisClass, &ThisClass::OnMouseMove>},
#define ON_WM_LBUTTONDOWN() \
  {WM_LBUTTONDOWN, 0, 0, 0, &::afx::Call_v_u_pt<ThisClass, &ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONUP() \
  {WM_LBUTTONUP, 0, 0, 0, &::afx::Call_v_u_pt<ThisClass, &ThisClass::OnLButtonUp>},
#define ON_WM_MOUSELEAVE() \
  {WM_MOUSELEAVE, 0, 0, 0, &::afx::Call_v_v<ThisClass, &ThisClass::OnMouseLeave>},
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, &::afx::Call_v_uuu<ThisClass, &ThisClass::OnKeyDown>},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, &::afx::Call_v_uuu<ThisClass, &ThisClass::OnKeyUp>},
#define ON_WM_POWERBROADCAST() \
  {WM_POWERBROADCAST, 0, 0, 0, &::afx::Call_u_u_l<ThisClass, &ThisClass::OnPowerBroadcast>},
