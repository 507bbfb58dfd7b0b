// The platform's private recorder of drawing calls (DrawTextW, TextOutW, DrawIcon): besides
// drawing, each call is described to a recorder when one is installed (tests), so callers can be
// checked for what pixels cannot show: the exact characters and count passed (a terminator
// included), the format, and the font, colour and background mode at the call.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform::gdi {

struct DrawCall {
  enum class Kind { kDrawText, kTextOut, kDrawIcon } kind = Kind::kDrawText;
  HDC dc = nullptr;
  // The characters passed (for TextOutW exactly `count` of them, a passed terminator included).
  std::u16string text;
  int count = 0;
  RECT rect{0, 0, 0, 0};  // DrawTextW's rectangle as given
  UINT format = 0;        // DrawTextW's format
  int x = 0;              // TextOutW's and DrawIcon's position
  int y = 0;
  HICON icon = nullptr;
  // The context's state at the call.
  HFONT font = nullptr;
  COLORREF textColor = 0;
  int bkMode = 0;
};

using DrawCallRecorder = std::function<void(const DrawCall&)>;
// Installs a recorder (null removes it); returns the previous one.
DrawCallRecorder SetDrawCallRecorder(DrawCallRecorder recorder);
// Describes a call to the installed recorder, if any.
void RecordDrawCall(const DrawCall& call);

}  // namespace platform::gdi
