// What the standard controls (Button and Static) share, and all they see of the window manager:
// their window procedures and window data sizes, which the window manager registers as system
// classes; the text, font and enable messages they answer alike; and the parent's background
// under them. Everything else a control does goes through the platform's public calls.
#pragma once

#include "platform/win32.h"

namespace platform::user {

LRESULT ButtonWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
extern const int kButtonExtraBytes;
extern const int kStaticExtraBytes;

// The text, font and enable messages that the Button and Static controls answer alike: each
// change repaints the control, and the font lives in the window's extra bytes at `fontIndex`.
// Returns true and sets *result when `msg` is one of them.
bool HandleControlTextAndFont(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, int fontIndex,
                              LRESULT* result);

// Answers WM_PAINT as the standard controls do. An owner-drawn control (`ownerDrawType`
// ODT_BUTTON or ODT_STATIC) is drawn by its parent through WM_DRAWITEM with `state` (ODS_*;
// ODS_DISABLED is added for a disabled control). Any other (`ownerDrawType` 0) shows its
// parent's background: the parent is asked for its colours with `ctlColorMessage`
// (WM_CTLCOLORBTN or WM_CTLCOLORSTATIC) and the brush it answers fills the control, unless it
// answers none or the control is WS_EX_TRANSPARENT and so shows what lies beneath it.
void PaintControl(HWND h, UINT ownerDrawType, UINT state, UINT ctlColorMessage);

}  // namespace platform::user
