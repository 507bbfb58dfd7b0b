// Windows build: layered windows, from the Windows SDK headers of MinGW-w64, and the signatures
// under which the programs look SetLayeredWindowAttributes and UpdateLayeredWindow up by name.
#pragma once

#include <windows.h>

using PFN_SetLayeredWindowAttributes = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using PFN_UpdateLayeredWindow = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                              BLENDFUNCTION*, DWORD);
