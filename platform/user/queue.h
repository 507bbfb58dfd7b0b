// The window system's private view of the thread's message queue, shared by the queue, timers,
// painting and input: where input messages enter, and the low-priority sources the queue asks
// in turn (painting, then timers) when nothing else waits.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"
#include "platform/user_message.h"

namespace platform::user {

// Whether a message passes a GetMessage/PeekMessage window and range filter.
bool PassesFilter(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax);

// Input messages (keyboard, mouse, leave notifications raised by input) in arrival order.
void PushInput(const MSG& msg);
// Turns one host event into input messages (input.cpp).
void DeliverHostInput(const InputEvent& event);
// Work done as an input message is taken from the queue (mouse activation of a press); false
// when the message is eaten.
bool ProcessRetrievedInput(const MSG& msg);

// Timers: the NowMs() at which the next one falls due, and the WM_TIMER of one that is due.
std::optional<std::uint64_t> NextTimerDue();
bool TakeTimerMessage(HWND hwnd, UINT filterMin, UINT filterMax, bool remove, MSG* out);
// Whether `proc` is the procedure of a live timer of that window and id.
bool IsTimerProcedure(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// Painting: a WM_PAINT for a shown window that needs painting.
bool TakePaintMessage(HWND hwnd, UINT filterMin, UINT filterMax, MSG* out);
// Called after a WM_PAINT was dispatched: a window that did not paint is validated, so a
// procedure that ignores WM_PAINT does not receive it for ever.
void AfterPaintDispatched(HWND hwnd, unsigned paintCountBefore);
unsigned PaintCount(HWND hwnd);

// Runs the host once: delivers the next input event the host brought, waiting for the host
// when none is left over.
void WaitForHost();

// The current pointer position and message time, as GetMessagePos/GetCursorPos report them.
POINT PointerPosition();

}  // namespace platform::user
