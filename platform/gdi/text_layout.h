// Laying text out as GDI's DrawTextW and TextOutW do: UTF-16 to characters (with DrawTextW's
// '&' prefixes), glyph advances, and lines (line breaks, word breaks, one-line mode).
#pragma once

#include <string_view>
#include <vector>

#include "gdi/font_cache.h"
#include "platform/win_types.h"

namespace platform::gdi {

struct TextItem {
  char32_t code = 0;
  const GlyphImage* glyph = nullptr;  // in text drawn glyph by glyph
  int advance = 0;  // the glyph's advance; in shaped text, its cluster's on the cluster's first
  bool underline = false;  // the character after a '&' prefix
};

// The characters of a UTF-16 text as DrawTextW's format reads them (unpaired surrogates become
// U+FFFD). Unless DT_NOPREFIX, '&' marks the next character for underlining and "&&" stands for
// one '&'. With DT_SINGLELINE, CR and LF are spaces.
std::vector<TextItem> DecodeText(std::u16string_view text, UINT format);

// Fills in each item's glyph and advance from the font.
void ResolveItems(RealizedFont* font, std::vector<TextItem>* items);

// A line: items [begin, end) and their width in pixels.
struct TextLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  int width = 0;
};

// The advance of an item with the pen at x (from the line's start): a tab reaches the next
// multiple of tabWidth when tabWidth is positive, and advances nothing otherwise.
int ItemAdvance(const TextItem& item, int x, int tabWidth);

// The lines of DrawTextW's format (DT_SINGLELINE, DT_WORDBREAK) within maxWidth pixels. Line
// breaks are CR, LF, CR LF and LF CR, never part of a line. Word breaks fall at spaces (dropped at
// the break) and beside ideographs; a word wider than the line stays whole on a line of its own, as
// GDI keeps it.
std::vector<TextLine> BreakLines(const std::vector<TextItem>& items, UINT format, int maxWidth,
                                 int tabWidth);

}  // namespace platform::gdi
