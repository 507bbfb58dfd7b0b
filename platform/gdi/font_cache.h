// Realized fonts and their glyphs: a logical font (LOGFONTW) turned into a FreeType face at a
// pixel size with GDI's metrics, and each character's hinted advance and grayscale coverage,
// from the named face or a fallback face. Font files are opened once per process, fontconfig is
// asked once per face name, weight and slant, and glyphs are rendered once per face, size,
// glyph and synthetic style; everything handed out stays valid for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace platform::gdi {

// One glyph's image: an 8-bit coverage map placed relative to the pen position on the baseline.
struct GlyphImage {
  int advance = 0;  // hinted, in whole pixels, as GDI positions glyphs
  int left = 0;     // first column, from the pen position
  int top = 0;      // first row, above the baseline
  int width = 0;
  int rows = 0;
  std::vector<BYTE> coverage;  // rows * width, 0 (none) to 255 (full)
  bool missing = false;        // the face's missing-glyph box (glyph 0)
};

struct RealizedFont;

// The realized font of a logical font, for an interface in `language` (which orders the
// fallback faces); never null.
RealizedFont* RealizeFont(const LOGFONTW& font, LANGID language);

// The font's metrics as GDI reports them, but for tmDigitizedAspectX/Y (the device's).
const TEXTMETRICW& FontMetrics(const RealizedFont* font);

// A horizontal line of the font relative to the baseline (positive: below it), in pixels.
struct FontLine {
  int offset = 0;
  int thickness = 1;
};
FontLine UnderlineOf(const RealizedFont* font);
FontLine StrikeOutOf(const RealizedFont* font);

// The glyphs of `count` code points. A control character (C0, DEL, C1) gets an empty glyph of
// no advance whatever the font holds for it; a character missing from the font's face comes
// from the first fallback face that has it, else the face's missing-glyph box.
void ResolveGlyphs(RealizedFont* font, const char32_t* codePoints, std::size_t count,
                   const GlyphImage** glyphs);

// A face a font draws with: its own or a fallback face.
struct Face;

// A script as an ISO 15924 tag in HarfBuzz's form (hb_script_t's values).
using ScriptTag = std::uint32_t;

// The face that draws `c` in a run of `script`: `current` when it has the character (so a run
// stays on one face), else the font's own face, else the first fallback face for the script and
// the interface language that has it. When no face has it, the font's own face (whose
// missing-glyph box shows); null only for a font without faces.
Face* FaceFor(RealizedFont* font, char32_t c, ScriptTag script, Face* current);

// One glyph of a shaped run, in visual order: its image, its pen advance and the offset of its
// image from the pen (y up), in whole pixels, and the run's character it belongs to.
struct ShapedGlyph {
  const GlyphImage* image = nullptr;
  int advance = 0;
  int x = 0;
  int y = 0;
  std::uint32_t cluster = 0;
};
struct ShapedRun {
  std::vector<ShapedGlyph> glyphs;
  int missing = 0;  // glyphs that are the face's missing-glyph box
};

// A run of one script and direction shaped with HarfBuzz on a face at the font's size, with
// positions at the hinted size; each distinct run is shaped once. A null face gives no glyphs.
std::shared_ptr<const ShapedRun> ShapeRun(RealizedFont* font, Face* face, std::u32string_view text,
                                          ScriptTag script, bool rightToLeft);

// Work done so far, for tests that check the caches: font files opened, glyphs rendered, runs
// shaped, and missing-glyph boxes laid out (each time a text is laid out).
struct FontCacheCounters {
  int facesOpened = 0;
  int glyphsRendered = 0;
  int runsShaped = 0;
  int missingGlyphs = 0;
};
FontCacheCounters FontCacheStats();

}  // namespace platform::gdi
