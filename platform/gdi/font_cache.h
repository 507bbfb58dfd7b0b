// Realized fonts and their glyphs: a logical font (LOGFONTW) turned into a FreeType face at a
// pixel size with GDI's metrics, and each character's hinted advance and grayscale coverage,
// from the named face or a fallback face. Font files are opened once per process, fontconfig is
// asked once per face name, weight and slant, and glyphs are rendered once per face, size,
// glyph and synthetic style; everything handed out stays valid for the life of the process.
#pragma once

#include <cstddef>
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

// Work done so far, for tests that check the caches: font files opened, glyphs rendered.
struct FontCacheCounters {
  int facesOpened = 0;
  int glyphsRendered = 0;
};
FontCacheCounters FontCacheStats();

}  // namespace platform::gdi
