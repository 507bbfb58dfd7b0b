// Window system: layered windows. SetLayeredWindowAttributes gives a layered window a colour key
// or a constant alpha; UpdateLayeredWindow hands the system a finished 32-bit image (premultiplied
// blue-green-red-alpha with ULW_ALPHA) that becomes the window's whole appearance. Programs look
// both up by name in "User32.DLL" at run time.
#pragma once

#include "platform/gdi.h"
#include "platform/win_types.h"

// How a source image is blended over what lies behind the window.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
using PBLENDFUNCTION = BLENDFUNCTION*;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// SetLayeredWindowAttributes flags.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// UpdateLayeredWindow flags.
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;

// Fails with ERROR_INVALID_PARAMETER on a window without WS_EX_LAYERED.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// Fails with ERROR_INVALID_PARAMETER on a window without WS_EX_LAYERED, or without a source
// context while a size is given. A position or size moves or sizes the window.
BOOL UpdateLayeredWindow(HWND hwnd, HDC dstDc, POINT* dstPoint, SIZE* size, HDC srcDc,
                         POINT* srcPoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags);

// The signatures under which programs look the two functions up.
using PFN_SetLayeredWindowAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using PFN_UpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                              BLENDFUNCTION*, DWORD);
