// The records behind realized fonts, shared by the glyph cache (font_cache.cpp) and the shaper
// (font_shaping.cpp): FreeType faces with their sizes and rendered glyphs, realized fonts, and
// the one engine that owns them all behind one lock. Nothing outside the font code sees these.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "gdi/font_cache.h"
#include "gdi/font_match.h"
#include "gdi/script_library.h"

namespace platform::gdi {

// Weights from which a request counts as bold.
constexpr int kBoldWeight = 600;

// Synthetic styles, as bits of a glyph's cache key.
constexpr unsigned kSyntheticBold = 1;
constexpr unsigned kSyntheticItalic = 2;

struct Face {
  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // The shapers go with the face; the FreeType face stays with the library for the process.
  ~Face() {
    for (const auto& [ppem, shaper] : shapers) ScriptFunctions().hb_font_destroy(shaper);
  }

  FT_Face face = nullptr;
  std::map<int, FT_Size> sizes;  // by ppem
  // Rendered glyphs by (ppem, glyph index, synthetic style).
  std::map<std::tuple<int, FT_UInt, unsigned>, GlyphImage> glyphs;
  // HarfBuzz fonts over the face, by ppem, made when a run is first shaped at that size.
  std::map<int, hb_font_t*> shapers;
  bool bold = false;
  bool italic = false;
  long winAscent = 0;  // the Windows ascent (OS/2 usWinAscent), in font units
  // The highest top of the face's glyphs for a script's characters, in font units, by script.
  std::map<hb_script_t, long> scriptTops;
};

struct RealizedFont {
  Face* face = nullptr;  // null when no font file loads: every glyph is empty
  int ppem = 1;
  unsigned style = 0;
  LANGID language = 0;
  TEXTMETRICW metrics{};
  FontLine underline;
  FontLine strikeOut;
  std::unordered_map<char32_t, const GlyphImage*> glyphs;
  // The face chosen for a character in a shaped run, by (script, character).
  std::map<std::pair<hb_script_t, char32_t>, Face*> runFaces;
};

// Shaped runs by (face, ppem, style, script, direction, text).
using ShapedRunKey = std::tuple<const Face*, int, unsigned, hb_script_t, bool, std::u32string>;

struct Engine {
  std::mutex lock;
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;
  FontCacheCounters counters;
  std::map<std::tuple<std::u16string, LONG, LONG, BYTE, BYTE, BYTE, LANGID>,
           std::unique_ptr<RealizedFont>>
      fonts;
  std::map<ShapedRunKey, std::shared_ptr<const ShapedRun>> shapedRuns;
};

Engine& TheEngine();

// The face of a font file, opened on first use; null when the file does not load. Callers hold
// the engine's lock, as for the two below.
Face* OpenFace(Engine& e, const FontFile& file);

// Makes the face's size object for a ppem current, creating it on first use.
bool UseSize(Face* face, int ppem);

// A glyph of a face rendered at a ppem in a synthetic style, once.
const GlyphImage& RenderGlyph(Engine& e, Face* face, int ppem, FT_UInt index, unsigned style);

}  // namespace platform::gdi
