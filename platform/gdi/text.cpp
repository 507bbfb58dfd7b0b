// GDI text calls: DrawTextW (layout into a rectangle, or measuring with DT_CALCRECT), TextOutW
// and GetTextExtentPoint32W. The text renderer that puts glyphs on pixels is not here yet: these
// calls lay text out with a provisional fixed metric of the selected font (line height the
// font's height, 16 for a font without one; every character half a line wide, rounded up),
// answer as the platform does, and describe each drawing call to the draw-call recorder.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/draw_calls.h"
#include "internal/gdi_dc.h"
#include "platform/gdi_text.h"
#include "platform/kernel_handles.h"

namespace platform::gdi {
namespace {

constexpr int kDefaultLineHeight = 16;

DrawCallRecorder& Recorder() {
  static DrawCallRecorder recorder;
  return recorder;
}

struct Metric {
  int lineHeight = kDefaultLineHeight;
  int charWidth = (kDefaultLineHeight + 1) / 2;
};

Metric MetricOf(HDC dc) {
  Metric m;
  DcState state;
  LOGFONTW font{};
  if (GetDcState(dc, &state) && GetFontDescription(state.font, &font) && font.lfHeight != 0) {
    m.lineHeight = std::abs(static_cast<int>(font.lfHeight));
    m.charWidth = (m.lineHeight + 1) / 2;
  }
  return m;
}

// The length of a text given with a count (-1: up to the terminator).
int LengthOf(LPCWSTR text, int count) {
  if (text == nullptr) return 0;
  if (count >= 0) return count;
  return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// Splits the text into lines: at line breaks unless single-line, and between words where a
// line would grow wider than maxWidth (when wrapping).
std::vector<int> LineWidths(std::u16string_view text, const Metric& m, bool singleLine, bool wrap,
                            int maxWidth) {
  std::vector<int> widths;
  int current = 0;
  int lastBreakWidth = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!singleLine && (c == u'\n' || c == u'\r')) {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      widths.push_back(current);
      current = 0;
      lastBreakWidth = -1;
      continue;
    }
    if (wrap && c != u' ' && current + m.charWidth > maxWidth && lastBreakWidth >= 0) {
      // Move the word that does not fit onto a new line.
      widths.push_back(lastBreakWidth);
      current -= lastBreakWidth + m.charWidth;
      lastBreakWidth = -1;
    }
    if (c == u' ') lastBreakWidth = current;
    current += m.charWidth;
  }
  widths.push_back(current);
  return widths;
}

DrawCall Describe(DrawCall::Kind kind, HDC dc) {
  DrawCall call;
  call.kind = kind;
  call.dc = dc;
  DcState state;
  if (GetDcState(dc, &state)) {
    call.font = state.font;
    call.textColor = state.textColor;
    call.bkMode = state.bkMode;
  }
  return call;
}

}  // namespace

DrawCallRecorder SetDrawCallRecorder(DrawCallRecorder recorder) {
  DrawCallRecorder previous = std::move(Recorder());
  Recorder() = std::move(recorder);
  return previous;
}

void RecordDrawCall(const DrawCall& call) {
  if (Recorder()) Recorder()(call);
}

}  // namespace platform::gdi

using platform::gdi::DrawCall;

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  platform::gdi::DcState state;
  if (rect == nullptr || !platform::gdi::GetDcState(dc, &state)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int length = platform::gdi::LengthOf(text, count);
  const std::u16string_view view(text != nullptr ? text : u"", static_cast<std::size_t>(length));
  const platform::gdi::Metric m = platform::gdi::MetricOf(dc);
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool wrap = !singleLine && (format & DT_WORDBREAK) != 0;
  const std::vector<int> widths =
      platform::gdi::LineWidths(view, m, singleLine, wrap, rect->right - rect->left);
  const int height = static_cast<int>(widths.size()) * m.lineHeight;

  if ((format & DT_CALCRECT) != 0) {
    // An empty text measures as an empty rectangle.
    const int widest = length == 0 ? 0 : *std::max_element(widths.begin(), widths.end());
    rect->right = rect->left + widest;
    rect->bottom = rect->top + (length == 0 ? 0 : height);
    return length == 0 ? 0 : height;
  }
  DrawCall call = platform::gdi::Describe(DrawCall::Kind::kDrawText, dc);
  call.text = std::u16string(view);
  call.count = count;
  call.rect = *rect;
  call.format = format;
  platform::gdi::RecordDrawCall(call);
  return height;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  platform::gdi::DcState state;
  if (count < 0 || (text == nullptr && count > 0) || !platform::gdi::GetDcState(dc, &state)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawCall call = platform::gdi::Describe(DrawCall::Kind::kTextOut, dc);
  call.text = std::u16string(text != nullptr ? text : u"", static_cast<std::size_t>(count));
  call.count = count;
  call.x = x;
  call.y = y;
  platform::gdi::RecordDrawCall(call);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  platform::gdi::DcState state;
  if (size == nullptr || count < 0 || (text == nullptr && count > 0) ||
      !platform::gdi::GetDcState(dc, &state)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const platform::gdi::Metric m = platform::gdi::MetricOf(dc);
  size->cx = count * m.charWidth;
  size->cy = m.lineHeight;
  return TRUE;
}
