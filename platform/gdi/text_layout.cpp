// Text layout for DrawTextW and TextOutW: characters, prefixes, advances and line breaking.
#include "gdi/text_layout.h"

#include "kernel/utf.h"

namespace platform::gdi {
namespace {

bool IsLineBreak(char32_t c) {
  return c == U'\r' || c == U'\n';
}

// Ideographs, kana and CJK punctuation and full-width forms: a line may break beside each.
bool BreaksBeside(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

int Width(const std::vector<TextItem>& items, std::size_t begin, std::size_t end, int tabWidth) {
  int x = 0;
  for (std::size_t i = begin; i < end; ++i) x += ItemAdvance(items[i], x, tabWidth);
  return x;
}

// Appends the lines of items [begin, end), which hold no line break, wrapped at maxWidth.
void Wrap(const std::vector<TextItem>& items, std::size_t begin, std::size_t end, int maxWidth,
          int tabWidth, std::vector<TextLine>* lines) {
  std::size_t start = begin;
  do {
    int x = 0;
    std::size_t lineEnd = start;  // where the line ends at the last break found; start: none
    std::size_t j = start;
    for (; j < end; ++j) {
      const TextItem& item = items[j];
      if (item.code == U' ') {
        if (j > start) lineEnd = j;
        x += ItemAdvance(item, x, tabWidth);
        continue;
      }
      if (j > start && (BreaksBeside(item.code) || BreaksBeside(items[j - 1].code)) &&
          items[j - 1].code != U' ') {
        lineEnd = j;
      }
      const int advance = ItemAdvance(item, x, tabWidth);
      if (x + advance > maxWidth && lineEnd > start) break;
      x += advance;
    }
    if (j == end) {
      lines->push_back({start, end, Width(items, start, end, tabWidth)});
      return;
    }
    // The spaces at the break belong to neither line.
    std::size_t trimmed = lineEnd;
    while (trimmed > start && items[trimmed - 1].code == U' ') --trimmed;
    lines->push_back({start, trimmed, Width(items, start, trimmed, tabWidth)});
    start = lineEnd;
    while (start < end && items[start].code == U' ') ++start;
  } while (start < end);
}

}  // namespace

std::vector<TextItem> DecodeText(std::u16string_view text, UINT format) {
  const bool prefixes = (format & DT_NOPREFIX) == 0;
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  std::vector<TextItem> items;
  items.reserve(text.size());
  bool underlineNext = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = DecodeUtf16At(text, &i);
    if (prefixes && c == U'&' && !underlineNext) {
      underlineNext = true;
      continue;
    }
    if (singleLine && IsLineBreak(c)) c = U' ';
    // "&&" is one '&', not underlined.
    items.push_back({c, nullptr, 0, underlineNext && c != U'&'});
    underlineNext = false;
  }
  return items;
}

void ResolveItems(RealizedFont* font, std::vector<TextItem>* items) {
  std::vector<char32_t> codes(items->size());
  std::vector<const GlyphImage*> glyphs(items->size());
  for (std::size_t i = 0; i < items->size(); ++i) codes[i] = (*items)[i].code;
  ResolveGlyphs(font, codes.data(), codes.size(), glyphs.data());
  for (std::size_t i = 0; i < items->size(); ++i) {
    (*items)[i].glyph = glyphs[i];
    (*items)[i].advance = glyphs[i]->advance;
  }
}

int ItemAdvance(const TextItem& item, int x, int tabWidth) {
  if (item.code == U'\t') return tabWidth > 0 ? tabWidth - x % tabWidth : 0;
  return item.advance;
}

std::vector<TextLine> BreakLines(const std::vector<TextItem>& items, UINT format, int maxWidth,
                                 int tabWidth) {
  const bool wrap = (format & (DT_WORDBREAK | DT_SINGLELINE)) == DT_WORDBREAK;
  std::vector<TextLine> lines;
  std::size_t i = 0;
  for (;;) {
    std::size_t end = i;
    while (end < items.size() && !IsLineBreak(items[end].code)) ++end;
    if (wrap) {
      Wrap(items, i, end, maxWidth, tabWidth, &lines);
    } else {
      lines.push_back({i, end, Width(items, i, end, tabWidth)});
    }
    if (end == items.size()) break;
    // CR LF and LF CR are one break; CR CR and LF LF two.
    i = end + 1;
    if (i < items.size() && IsLineBreak(items[i].code) && items[i].code != items[end].code) ++i;
  }
  return lines;
}

}  // namespace platform::gdi
