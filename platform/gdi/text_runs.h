// Text that needs a script processor, as the platform's text functions treat it: the characters
// split into runs by script, bidirectional level and face, each run of a complex script shaped
// with HarfBuzz, and the runs of each line put in visual order by the Unicode bidirectional
// algorithm (FriBidi). Text that needs none of this is drawn glyph by glyph (text_layout.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/font_cache.h"
#include "gdi/text_layout.h"

namespace platform::gdi {

// Whether a text needs the script processor: a right-to-left paragraph, or a character of a
// right-to-left or complex script, a combining mark, or a bidirectional or joining control.
bool NeedsShaping(const std::vector<TextItem>& items, bool rightToLeft);

// A piece of a line in visual order: items [begin, end), drawn from `shaped` when it is set
// (its glyphs already in visual order), else glyph by glyph from the items, in reverse order
// when `reversed`.
struct VisualRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool reversed = false;
  std::shared_ptr<const ShapedRun> shaped;
};

class ShapedText {
 public:
  // Lays the items out: resolves scripts, levels (paragraph right-to-left when `rightToLeft`)
  // and faces, shapes the runs, and sets each item's glyph (for runs drawn glyph by glyph) and
  // advance. Line breaks end a paragraph.
  ShapedText(RealizedFont* font, std::vector<TextItem>* items, bool rightToLeft);

  // The runs of the line of items [begin, end) in visual order, left to right.
  std::vector<VisualRun> VisualLine(std::size_t begin, std::size_t end) const;

 private:
  struct Piece {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // The pieces of items [begin, end) that share script, face, kind and the given levels.
  std::vector<Piece> Split(std::size_t begin, std::size_t end,
                           const std::vector<std::uint8_t>& levels) const;
  std::shared_ptr<const ShapedRun> Shape(const Piece& piece, std::uint8_t level) const;

  RealizedFont* m_font;
  const std::vector<TextItem>* m_items;
  bool m_rightToLeft;
  std::vector<std::uint8_t> m_levels;
  std::vector<std::uint32_t> m_bidiTypes;
  std::vector<ScriptTag> m_scripts;
  std::vector<Face*> m_faces;  // shaped items: the face; others null
  std::vector<bool> m_shaped;  // drawn from a shaped run
};

}  // namespace platform::gdi
