// Runs, levels and visual order of text that needs the script processor.
//
// The order follows the Unicode bidirectional algorithm: FriBidi resolves each paragraph's
// embedding levels (rules P2 to I2) with the paragraph direction the caller gives (left to right
// unless DT_RTLREADING), and each line is reordered here by rules L1 (trailing white space and
// segment separators back to the paragraph level) and L2 (reversing runs from the highest level
// down to the lowest odd one). Characters of a right-to-left run that have mirrored forms are
// mirrored (L4): HarfBuzz does it for shaped runs, FriBidi's table for the rest.
//
// Each character's script is its own, or for common and inherited characters (spaces, digits,
// punctuation, marks) that of the nearest strong neighbour on the same level, the one before
// first. Runs of complex scripts, and runs holding combining marks or format controls, are
// shaped; other runs (Latin, Greek, Cyrillic, CJK, ...) are drawn glyph by glyph exactly as text
// without any complex character is, with no kerning and no ligatures. Control characters are
// runs of their own and draw nothing.
#include "gdi/text_runs.h"

#include <algorithm>
#include <string>

#include "gdi/script_library.h"

namespace platform::gdi {
namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool IsLineBreak(char32_t c) {
  return c == U'\r' || c == U'\n';
}

// The blocks whose characters need the script processor: combining marks, the right-to-left
// and complex scripts, and the bidirectional, joining and variation controls.
bool CallsForProcessor(char32_t c) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  static constexpr Range kRanges[] = {
      {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0590, 0x08FF},   {0x0900, 0x0DFF},
      {0x0E00, 0x0FFF},   {0x1000, 0x109F},   {0x1780, 0x18AF},   {0x1A00, 0x1B7F},
      {0x1DC0, 0x1DFF},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},
      {0x20D0, 0x20FF},   {0xA8E0, 0xA8FF},   {0xFB1D, 0xFDFF},   {0xFE00, 0xFE0F},
      {0xFE20, 0xFE2F},   {0xFE70, 0xFEFF},   {0x10800, 0x10FFF}, {0x11000, 0x11FFF},
      {0x1E800, 0x1EFFF}, {0xE0100, 0xE01EF},
  };
  if (c < 0x0300) return false;
  for (const Range& r : kRanges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

bool IsComplexScript(hb_script_t script) {
  if (ScriptFunctions().hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL) return true;
  switch (script) {
    case HB_SCRIPT_DEVANAGARI:
    case HB_SCRIPT_BENGALI:
    case HB_SCRIPT_GURMUKHI:
    case HB_SCRIPT_GUJARATI:
    case HB_SCRIPT_ORIYA:
    case HB_SCRIPT_TAMIL:
    case HB_SCRIPT_TELUGU:
    case HB_SCRIPT_KANNADA:
    case HB_SCRIPT_MALAYALAM:
    case HB_SCRIPT_SINHALA:
    case HB_SCRIPT_THAI:
    case HB_SCRIPT_LAO:
    case HB_SCRIPT_TIBETAN:
    case HB_SCRIPT_MYANMAR:
    case HB_SCRIPT_KHMER:
    case HB_SCRIPT_MONGOLIAN:
    case HB_SCRIPT_BALINESE:
    case HB_SCRIPT_BUGINESE:
    case HB_SCRIPT_TAI_THAM:
      return true;
    default:
      return false;
  }
}

bool IsMarkOrFormat(hb_unicode_funcs_t* unicode, char32_t c) {
  switch (ScriptFunctions().hb_unicode_general_category(unicode, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// White space for rule L1: white space, isolate controls, and the explicit controls and
// boundary neutrals that rule X9 removes.
bool IsTrailingSpace(FriBidiCharType type) {
  return type == FRIBIDI_TYPE_WS || FRIBIDI_IS_ISOLATE(type) || FRIBIDI_IS_EXPLICIT_OR_BN(type);
}

}  // namespace

bool NeedsShaping(const std::vector<TextItem>& items, bool rightToLeft) {
  if (rightToLeft) return true;
  for (const TextItem& item : items) {
    if (CallsForProcessor(item.code)) return true;
  }
  return false;
}

ShapedText::ShapedText(RealizedFont* font, std::vector<TextItem>* items, bool rightToLeft)
    : m_font(font), m_items(items), m_rightToLeft(rightToLeft) {
  const ScriptLibrary& library = ScriptFunctions();
  const std::size_t n = items->size();
  const std::uint8_t base = rightToLeft ? 1 : 0;
  m_levels.assign(n, base);
  m_bidiTypes.assign(n, FRIBIDI_TYPE_BS);
  m_scripts.assign(n, HB_SCRIPT_COMMON);
  m_faces.assign(n, nullptr);
  m_shaped.assign(n, false);
  std::vector<FriBidiChar> codes(n);
  for (std::size_t i = 0; i < n; ++i) codes[i] = (*items)[i].code;

  // Levels, one paragraph at a time.
  std::vector<FriBidiCharType> types;
  std::vector<FriBidiBracketType> brackets;
  std::vector<FriBidiLevel> levels;
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start;
    while (end < n && !IsLineBreak(codes[end])) ++end;
    const auto length = static_cast<FriBidiStrIndex>(end - start);
    if (length > 0) {
      types.resize(end - start);
      brackets.resize(end - start);
      levels.resize(end - start);
      library.fribidi_get_bidi_types(codes.data() + start, length, types.data());
      library.fribidi_get_bracket_types(codes.data() + start, length, types.data(),
                                        brackets.data());
      FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
      const bool resolved =
          library.fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length,
                                                      &direction, levels.data()) != 0;
      for (std::size_t i = start; i < end; ++i) {
        m_bidiTypes[i] = types[i - start];
        if (resolved) m_levels[i] = levels[i - start];
      }
    }
    start = end + 1;
  }

  // Scripts: a neutral character takes a strong neighbour's on its own level, before or after.
  hb_unicode_funcs_t* unicode = library.hb_unicode_funcs_get_default();
  std::vector<hb_script_t> own(n);
  for (std::size_t i = 0; i < n; ++i) own[i] = library.hb_unicode_script(unicode, codes[i]);
  std::vector<std::size_t> before(n, n), after(n, n);  // nearest strong neighbour, n: none
  for (std::size_t i = 0, last = n; i < n; ++i) {
    before[i] = last;
    if (!IsNeutralScript(own[i])) last = i;
  }
  for (std::size_t i = n, next = n; i-- > 0;) {
    after[i] = next;
    if (!IsNeutralScript(own[i])) next = i;
  }
  for (std::size_t i = 0; i < n; ++i) {
    hb_script_t script = own[i];
    if (IsNeutralScript(script)) {
      const std::size_t candidates[] = {before[i], after[i]};
      std::size_t pick = n;
      for (std::size_t c : candidates) {
        if (pick == n && c != n && m_levels[c] == m_levels[i]) pick = c;
      }
      if (pick == n) pick = before[i] != n ? before[i] : after[i];
      script = pick != n ? own[pick] : HB_SCRIPT_COMMON;
    }
    m_scripts[i] = script;
  }

  // Kinds and faces, group by group of one script and level.
  for (std::size_t start = 0; start < n;) {
    if (IsControl(codes[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    bool shaped = IsComplexScript(static_cast<hb_script_t>(m_scripts[start]));
    while (end < n && !IsControl(codes[end]) && m_scripts[end] == m_scripts[start] &&
           m_levels[end] == m_levels[start]) {
      shaped = shaped || IsMarkOrFormat(unicode, codes[end]);
      ++end;
    }
    Face* current = nullptr;
    for (std::size_t i = start; i < end; ++i) {
      m_shaped[i] = shaped;
      if (!shaped) continue;
      // Format controls (joiners, direction marks) stay in their run: the shaper hides them.
      const bool format = library.hb_unicode_general_category(unicode, codes[i]) ==
                          HB_UNICODE_GENERAL_CATEGORY_FORMAT;
      current =
          format && current != nullptr ? current : FaceFor(font, codes[i], m_scripts[i], current);
      m_faces[i] = current;
    }
    start = end;
  }

  // Glyphs of the runs drawn glyph by glyph, mirrored where right to left.
  std::vector<char32_t> simple(n);
  std::vector<const GlyphImage*> glyphs(n);
  for (std::size_t i = 0; i < n; ++i) {
    FriBidiChar mirrored = codes[i];
    if ((m_levels[i] & 1) != 0 && !m_shaped[i])
      library.fribidi_get_mirror_char(codes[i], &mirrored);
    simple[i] = m_shaped[i] ? U' ' : static_cast<char32_t>(mirrored);
  }
  ResolveGlyphs(font, simple.data(), n, glyphs.data());
  for (std::size_t i = 0; i < n; ++i) {
    TextItem& item = (*items)[i];
    item.glyph = m_shaped[i] ? nullptr : glyphs[i];
    item.advance = m_shaped[i] ? 0 : glyphs[i]->advance;
  }

  // Advances of the shaped runs: each glyph's goes to its cluster's first character.
  for (const Piece& piece : Split(0, n, m_levels)) {
    if (!m_shaped[piece.begin]) continue;
    const std::shared_ptr<const ShapedRun> run = Shape(piece, m_levels[piece.begin]);
    for (const ShapedGlyph& glyph : run->glyphs) {
      (*items)[piece.begin + glyph.cluster].advance += glyph.advance;
    }
  }
}

std::vector<ShapedText::Piece> ShapedText::Split(std::size_t begin, std::size_t end,
                                                 const std::vector<std::uint8_t>& levels) const {
  std::vector<Piece> pieces;
  const std::vector<TextItem>& items = *m_items;
  for (std::size_t i = begin; i < end;) {
    std::size_t j = i + 1;
    if (!IsControl(items[i].code)) {
      while (j < end && !IsControl(items[j].code) && levels[j] == levels[i] &&
             m_scripts[j] == m_scripts[i] && m_shaped[j] == m_shaped[i] &&
             m_faces[j] == m_faces[i]) {
        ++j;
      }
    }
    pieces.push_back({i, j});
    i = j;
  }
  return pieces;
}

std::shared_ptr<const ShapedRun> ShapedText::Shape(const Piece& piece, std::uint8_t level) const {
  std::u32string text;
  text.reserve(piece.end - piece.begin);
  for (std::size_t i = piece.begin; i < piece.end; ++i) text.push_back((*m_items)[i].code);
  return ShapeRun(m_font, m_faces[piece.begin], text, m_scripts[piece.begin], (level & 1) != 0);
}

std::vector<VisualRun> ShapedText::VisualLine(std::size_t begin, std::size_t end) const {
  std::vector<std::uint8_t> levels = m_levels;
  const std::uint8_t base = m_rightToLeft ? 1 : 0;
  // L1: segment separators, and white space before them and at the line's end, take the
  // paragraph level.
  bool trailing = true;
  for (std::size_t i = end; i-- > begin;) {
    const FriBidiCharType type = m_bidiTypes[i];
    if (type == FRIBIDI_TYPE_SS || type == FRIBIDI_TYPE_BS) {
      levels[i] = base;
      trailing = true;
    } else if (trailing && IsTrailingSpace(type)) {
      levels[i] = base;
    } else {
      trailing = false;
    }
  }
  const std::vector<Piece> pieces = Split(begin, end, levels);
  // L2: from the highest level down to the lowest odd one, reverse every sequence of pieces at
  // that level or above.
  std::vector<std::size_t> order(pieces.size());
  std::uint8_t highest = 0, lowestOdd = 255;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    order[p] = p;
    const std::uint8_t level = levels[pieces[p].begin];
    highest = std::max(highest, level);
    if ((level & 1) != 0) lowestOdd = std::min(lowestOdd, level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t p = 0; p < order.size();) {
      if (levels[pieces[order[p]].begin] < level) {
        ++p;
        continue;
      }
      std::size_t q = p;
      while (q < order.size() && levels[pieces[order[q]].begin] >= level) ++q;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(p),
                   order.begin() + static_cast<std::ptrdiff_t>(q));
      p = q;
    }
  }
  std::vector<VisualRun> runs;
  runs.reserve(order.size());
  for (std::size_t p : order) {
    const Piece& piece = pieces[p];
    VisualRun run;
    run.begin = piece.begin;
    run.end = piece.end;
    const std::uint8_t level = levels[piece.begin];
    if (m_shaped[piece.begin]) {
      run.shaped = Shape(piece, level);
    } else {
      run.reversed = (level & 1) != 0;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

}  // namespace platform::gdi
