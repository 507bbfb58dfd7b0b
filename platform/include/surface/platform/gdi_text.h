// GDI text: DrawTextW (formatting a text into a rectangle, or measuring it with DT_CALCRECT),
// TextOutW, GetTextExtentPoint32W and GetTextMetricsW, over the device context's selected font,
// text colour and background mode and colour.
#pragma once

#include "platform/gdi.h"
#include "platform/win_types.h"

// DrawTextW formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_RTLREADING = 0x00020000;  // the paragraph reads right to left

// A realized font's metrics, in pixels.
struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// tmPitchAndFamily bits. Contrary to its name, TMPF_FIXED_PITCH set means a variable-pitch font.
constexpr DWORD TMPF_FIXED_PITCH = 0x01;
constexpr DWORD TMPF_VECTOR = 0x02;
constexpr DWORD TMPF_TRUETYPE = 0x04;
constexpr DWORD FF_ROMAN = 0x10;
constexpr DWORD FF_SWISS = 0x20;

// count -1 means a null-terminated text. Answers the height of the text drawn (0 on failure);
// with DT_CALCRECT nothing is drawn and the rectangle's right and bottom edges are set to the
// text's extent.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
