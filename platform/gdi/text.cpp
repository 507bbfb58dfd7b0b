// GDI text calls: DrawTextW (formatting into a rectangle, or measuring with DT_CALCRECT),
// TextOutW, GetTextExtentPoint32W and GetTextMetricsW, with the DC's selected font, text colour
// and background mode and colour, onto the DC's pixels.
//
// Rules kept as GDI has them:
// - DrawTextW clips to its rectangle unless DT_NOCLIP; TextOutW only to the DC's clip.
// - A cell is tmHeight high; lines follow each other by tmHeight. TextOutW's (x, y) is the
//   top-left of the cell (the default text alignment).
// - DT_WORDBREAK breaks at spaces and beside ideographs; a word wider than the rectangle is not
//   split, it overflows (and is clipped) on a line of its own. DT_CALCRECT widens the rectangle
//   to it.
// - DT_VCENTER and DT_BOTTOM apply to one-line text only (DT_SINGLELINE); DrawTextW then answers
//   the distance from the rectangle's top to the bottom of the text, otherwise the text height.
// - With an opaque background each line's cell (its width by tmHeight) is filled with the
//   background colour before the glyphs are drawn.
// - Control characters draw nothing and advance nothing; DT_EXPANDTABS makes a tab advance to
//   the next multiple of eight average character widths.
// - As the platform decides per string whether its script processor is needed, text with a
//   character of a right-to-left or complex script, a combining mark or a bidirectional control,
//   and any text drawn with DT_RTLREADING, is shaped and put in visual order (text_runs.h);
//   all other text is drawn glyph by glyph on hinted advances, as before. The paragraph is left
//   to right unless DT_RTLREADING; alignment is not mirrored by it (DT_LEFT stays left).
//   Measuring, breaking, alignment and prefixes work alike on both.
#include <algorithm>
#include <memory>
#include <string>

#include "gdi/dc.h"
#include "gdi/draw_calls.h"
#include "gdi/script_library.h"
#include "gdi/text_layout.h"
#include "gdi/text_paint.h"
#include "gdi/text_runs.h"
#include "platform/gdi_text.h"
#include "platform/kernel_handles.h"
#include "platform/kernel_locale.h"

namespace platform::gdi {
namespace {

constexpr int kTabStopChars = 8;

struct TextContext {
  DcState state;
  DrawTarget target;
  RealizedFont* font = nullptr;
};

// The DC's state and font; with `draws`, also the target the text is drawn on (measuring alone
// leaves it empty, so that a bitmap with shared pixels stays shared).
bool Prepare(HDC dc, TextContext* context, bool draws) {
  if (!GetDcState(dc, &context->state)) return false;
  if (draws && !GetDrawTarget(dc, &context->target)) return false;
  LOGFONTW description{};
  if (!GetFontDescription(context->state.font, &description)) {
    GetFontDescription(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), &description);
  }
  context->font = RealizeFont(description, GetUserDefaultUILanguage());
  return true;
}

// The length of a text given with a count (-1: up to the terminator).
int LengthOf(LPCWSTR text, int count) {
  if (text == nullptr) return 0;
  if (count >= 0) return count;
  return static_cast<int>(std::char_traits<char16_t>::length(text));
}

// A text's characters with their advances, and its runs when it needs the script processor
// (which refer to the characters: a layout stays where it is made).
struct Layout {
  Layout(const TextContext& context, LPCWSTR text, int length, UINT format)
      : items(DecodeText(
            std::u16string_view(text != nullptr ? text : u"", static_cast<std::size_t>(length)),
            format)) {
    const bool rightToLeft = (format & DT_RTLREADING) != 0;
    // Without the script processor's libraries the text is drawn glyph by glyph, left to right.
    if (NeedsShaping(items, rightToLeft) && LoadScriptLibrary() != nullptr) {
      shaped = std::make_unique<ShapedText>(context.font, &items, rightToLeft);
    } else {
      ResolveItems(context.font, &items);
    }
  }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  std::vector<TextItem> items;
  std::unique_ptr<ShapedText> shaped;
};

int Width(const std::vector<TextItem>& items) {
  int width = 0;
  for (const TextItem& item : items) width += ItemAdvance(item, width, 0);
  return width;
}

void FillLine(const PaintArea& area, int x, int baseline, int width, FontLine line,
              COLORREF color) {
  FillArea(area,
           RECT{x, baseline + line.offset, x + width, baseline + line.offset + line.thickness},
           color);
}

// Where a line's glyphs go: the area, the pen's start and the baseline, and the text colour.
struct Pen {
  const PaintArea& area;
  int x;
  int baseline;
  COLORREF color;
  FontLine underline;
};

// Draws items [begin, end) glyph by glyph, backwards when `reversed`, from `*advanced` pixels
// after the pen's start, which moves on.
void DrawGlyphs(const Pen& pen, const std::vector<TextItem>& items, std::size_t begin,
                std::size_t end, bool reversed, int tabWidth, int* advanced) {
  for (std::size_t k = begin; k < end; ++k) {
    const TextItem& item = items[reversed ? begin + end - 1 - k : k];
    const int advance = ItemAdvance(item, *advanced, tabWidth);
    if (item.glyph != nullptr) {
      PaintGlyph(pen.area, pen.x + *advanced, pen.baseline, *item.glyph, pen.color);
    }
    if (item.underline)
      FillLine(pen.area, pen.x + *advanced, pen.baseline, advance, pen.underline, pen.color);
    *advanced += advance;
  }
}

// Draws a shaped run's glyphs from `*advanced` pixels after the pen's start; a glyph of an
// underlined character is underlined along its advance.
void DrawShapedRun(const Pen& pen, const std::vector<TextItem>& items, const VisualRun& run,
                   int* advanced) {
  for (const ShapedGlyph& glyph : run.shaped->glyphs) {
    const int x = pen.x + *advanced;
    PaintGlyph(pen.area, x + glyph.x, pen.baseline - glyph.y, *glyph.image, pen.color);
    if (items[run.begin + glyph.cluster].underline && glyph.advance > 0) {
      FillLine(pen.area, x, pen.baseline, glyph.advance, pen.underline, pen.color);
    }
    *advanced += glyph.advance;
  }
}

// Draws one line of items with the top-left of its cell at (x, top), surface coordinates.
void DrawLine(const TextContext& context, const PaintArea& area, const Layout& layout,
              const TextLine& line, int x, int top, int tabWidth) {
  const TEXTMETRICW& tm = FontMetrics(context.font);
  const COLORREF color = context.state.textColor & 0x00FFFFFF;
  if (context.state.bkMode == OPAQUE) {
    FillArea(area, RECT{x, top, x + line.width, top + tm.tmHeight},
             context.state.bkColor & 0x00FFFFFF);
  }
  const int baseline = top + tm.tmAscent;
  const FontLine underline = UnderlineOf(context.font);
  const Pen pen{area, x, baseline, color, underline};
  int advanced = 0;
  if (layout.shaped == nullptr) {
    DrawGlyphs(pen, layout.items, line.begin, line.end, false, tabWidth, &advanced);
  } else {
    for (const VisualRun& run : layout.shaped->VisualLine(line.begin, line.end)) {
      if (run.shaped != nullptr) {
        DrawShapedRun(pen, layout.items, run, &advanced);
      } else {
        DrawGlyphs(pen, layout.items, run.begin, run.end, run.reversed, tabWidth, &advanced);
      }
    }
  }
  if (tm.tmUnderlined) FillLine(area, x, baseline, line.width, underline, color);
  if (tm.tmStruckOut) FillLine(area, x, baseline, line.width, StrikeOutOf(context.font), color);
}

DrawCall Describe(DrawCall::Kind kind, HDC dc, const DcState& state, LPCWSTR text, int count,
                  int length) {
  DrawCall call;
  call.kind = kind;
  call.dc = dc;
  call.font = state.font;
  call.textColor = state.textColor;
  call.bkMode = state.bkMode;
  call.text = std::u16string(text != nullptr ? text : u"", static_cast<std::size_t>(length));
  call.count = count;
  return call;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  TextContext context;
  if (rect == nullptr || !Prepare(dc, &context, (format & DT_CALCRECT) == 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int length = LengthOf(text, count);
  const Layout layout(context, text, length, format);
  const TEXTMETRICW& tm = FontMetrics(context.font);
  const int tabWidth = (format & DT_EXPANDTABS) != 0 ? kTabStopChars * tm.tmAveCharWidth : 0;
  const std::vector<TextLine> lines =
      BreakLines(layout.items, format, rect->right - rect->left, tabWidth);
  const int height = length == 0 ? 0 : static_cast<int>(lines.size()) * tm.tmHeight;

  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int top = rect->top;
  int answer = height;
  if ((format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0) {
    top = (format & DT_VCENTER) != 0 ? rect->top + (rect->bottom - rect->top - tm.tmHeight) / 2
                                     : rect->bottom - tm.tmHeight;
    answer = top - rect->top + tm.tmHeight;
  }
  const POINT origin = context.target.origin;
  const RECT bounds{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                    rect->bottom + origin.y};
  const PaintArea area = AreaOf(context.target, (format & DT_NOCLIP) != 0 ? nullptr : &bounds);
  for (std::size_t i = 0; i < lines.size() && length != 0; ++i) {
    const int free = rect->right - rect->left - lines[i].width;
    int x = rect->left;
    if ((format & DT_CENTER) != 0) {
      x += free / 2;
    } else if ((format & DT_RIGHT) != 0) {
      x += free;
    }
    DrawLine(context, area, layout, lines[i], x + origin.x,
             top + origin.y + static_cast<int>(i) * tm.tmHeight, tabWidth);
  }
  DrawCall call = Describe(DrawCall::Kind::kDrawText, dc, context.state, text, count, length);
  call.rect = *rect;
  call.format = format;
  RecordDrawCall(call);
  return answer;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  TextContext context;
  if (count < 0 || (text == nullptr && count > 0) || !Prepare(dc, &context, true)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Layout layout(context, text, count, DT_NOPREFIX);
  const POINT origin = context.target.origin;
  DrawLine(context, AreaOf(context.target, nullptr), layout,
           TextLine{0, layout.items.size(), Width(layout.items)}, x + origin.x, y + origin.y, 0);
  DrawCall call = Describe(DrawCall::Kind::kTextOut, dc, context.state, text, count, count);
  call.x = x;
  call.y = y;
  RecordDrawCall(call);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  TextContext context;
  if (size == nullptr || count < 0 || (text == nullptr && count > 0) ||
      !Prepare(dc, &context, false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size->cx = Width(Layout(context, text, count, DT_NOPREFIX).items);
  size->cy = FontMetrics(context.font).tmHeight;
  return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  TextContext context;
  if (metrics == nullptr || !Prepare(dc, &context, false)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *metrics = FontMetrics(context.font);
  metrics->tmDigitizedAspectX = GetDeviceCaps(dc, LOGPIXELSX);
  metrics->tmDigitizedAspectY = GetDeviceCaps(dc, LOGPIXELSY);
  return TRUE;
}
