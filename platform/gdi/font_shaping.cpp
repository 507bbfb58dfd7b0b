// Shaping runs of complex scripts with HarfBuzz on the FreeType faces of the glyph cache, and
// choosing the face of each character of such a run, with the fallback faces ordered by the
// run's script and the interface language.
//
// Positions are whole pixels, as GDI places glyphs: HarfBuzz works on the face at the font's
// ppem with FreeType's hinting (the same load flags the glyph images are rendered with), and
// each advance and offset is rounded. A fallback face is taken at a smaller ppem where its
// glyphs for the run's script (or its Windows ascent) would rise above the font's ascent, as the
// platform's font linking scales a linked face into the base font's cell: the faces of complex
// scripts are tall (Lohit Devanagari's ascent is 1.09 em, Loma's 1.15, DejaVu Sans's Arabic
// marks reach above its own, Carlito's is 0.95), and at the font's own ppem their vowel signs
// and marks would be cut at the top of a label's rectangle. The fallback of text drawn glyph by
// glyph (CJK) is left at the font's ppem. A synthetic bold glyph advances one pixel more, as in the
// glyph cache. The shaped runs are cached; the cache is emptied when it grows past a bound, so a
// process that draws endless distinct texts keeps a bounded amount of them.
#include <ft2build.h>
#include FT_OUTLINE_H

#include <algorithm>

#include "gdi/font_engine.h"

namespace platform::gdi {
namespace {

constexpr std::size_t kMaxShapedRuns = 4096;
constexpr int kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;

int Pixels(hb_position_t value) {
  return static_cast<int>((value + 32) >> 6);
}

bool HasChar(const Face* face, char32_t c) {
  return face != nullptr && FT_Get_Char_Index(face->face, c) != 0;
}

// The HarfBuzz font of a face at a ppem, with that size current.
hb_font_t* ShaperOf(Face* face, int ppem) {
  if (!UseSize(face, ppem)) return nullptr;
  auto it = face->shapers.find(ppem);
  if (it == face->shapers.end()) {
    // The face belongs to the glyph cache, which outlives every shaper.
    hb_font_t* font = ScriptFunctions().hb_ft_font_create(face->face, nullptr);
    ScriptFunctions().hb_ft_font_set_load_flags(font, kLoadFlags);
    it = face->shapers.emplace(ppem, font).first;
  }
  return it->second;
}

// The highest top, in font units, of the face's glyphs for the characters of a script and of
// its Windows ascent; measured once per face and script from the unscaled outlines.
long ScriptTop(Face* face, hb_script_t script) {
  auto it = face->scriptTops.find(script);
  if (it != face->scriptTops.end()) return it->second;
  long top = face->winAscent;
  hb_unicode_funcs_t* unicode = ScriptFunctions().hb_unicode_funcs_get_default();
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face->face, &index); index != 0;
       c = FT_Get_Next_Char(face->face, c, &index)) {
    if (ScriptFunctions().hb_unicode_script(unicode, static_cast<hb_codepoint_t>(c)) != script ||
        FT_Load_Glyph(face->face, index, FT_LOAD_NO_SCALE) != 0 ||
        face->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      continue;
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&face->face->glyph->outline, &box);
    top = std::max<long>(top, box.yMax);
  }
  face->scriptTops.emplace(script, top);
  return top;
}

// The ppem a face draws a shaped run of a script at, for the font.
int PpemOf(const RealizedFont* font, Face* face, hb_script_t script) {
  if (face == font->face) return font->ppem;
  const long top = ScriptTop(face, script);
  if (top <= 0) return font->ppem;
  const long units = std::max<long>(face->face->units_per_EM, 1);
  const long fitting = font->metrics.tmAscent * units / top;
  return static_cast<int>(std::clamp<long>(fitting, 1, font->ppem));
}

}  // namespace

Face* FaceFor(RealizedFont* font, char32_t c, ScriptTag script, Face* current) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  if (font->face == nullptr) return nullptr;
  if (HasChar(current, c)) return current;
  const auto key = std::make_pair(static_cast<hb_script_t>(script), c);
  auto it = font->runFaces.find(key);
  if (it != font->runFaces.end()) return it->second;
  Face* chosen = HasChar(font->face, c) ? font->face : nullptr;
  for (const FontFile& file : ScriptFallbackFaces(font->language, script)) {
    if (chosen != nullptr) break;
    Face* fallback = OpenFace(e, file);
    if (HasChar(fallback, c)) chosen = fallback;
  }
  // No face has it: the font's own face shows its missing-glyph box.
  if (chosen == nullptr) chosen = font->face;
  font->runFaces.emplace(key, chosen);
  return chosen;
}

std::shared_ptr<const ShapedRun> ShapeRun(RealizedFont* font, Face* face, std::u32string_view text,
                                          ScriptTag script, bool rightToLeft) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  // The fallback faces are regular and upright: the logical font's style is synthesized.
  unsigned style = font->style;
  if (face != font->face) {
    style = 0;
    if (face != nullptr && font->metrics.tmWeight >= kBoldWeight && !face->bold) {
      style |= kSyntheticBold;
    }
    if (face != nullptr && font->metrics.tmItalic && !face->italic) style |= kSyntheticItalic;
  }
  const int ppem =
      face != nullptr ? PpemOf(font, face, static_cast<hb_script_t>(script)) : font->ppem;
  ShapedRunKey key(face, ppem, style, static_cast<hb_script_t>(script), rightToLeft,
                   std::u32string(text));
  auto it = e.shapedRuns.find(key);
  if (it != e.shapedRuns.end()) {
    e.counters.missingGlyphs += it->second->missing;
    return it->second;
  }
  auto run = std::make_shared<ShapedRun>();
  hb_font_t* shaper = face != nullptr ? ShaperOf(face, ppem) : nullptr;
  if (shaper != nullptr && !text.empty()) {
    const ScriptLibrary& hb = ScriptFunctions();
    hb_buffer_t* buffer = hb.hb_buffer_create();
    hb.hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                           static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb.hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb.hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    hb.hb_buffer_guess_segment_properties(buffer);
    hb.hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb.hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb.hb_buffer_get_glyph_positions(buffer, &count);
    run->glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      ShapedGlyph glyph;
      glyph.image = &RenderGlyph(e, face, ppem, infos[i].codepoint, style);
      glyph.advance = Pixels(positions[i].x_advance);
      if ((style & kSyntheticBold) != 0 && glyph.advance > 0) glyph.advance += 1;
      glyph.x = Pixels(positions[i].x_offset);
      glyph.y = Pixels(positions[i].y_offset);
      glyph.cluster =
          std::min<std::uint32_t>(infos[i].cluster, static_cast<std::uint32_t>(text.size() - 1));
      run->missing += glyph.image->missing;
      run->glyphs.push_back(glyph);
    }
    hb.hb_buffer_destroy(buffer);
  }
  ++e.counters.runsShaped;
  e.counters.missingGlyphs += run->missing;
  if (e.shapedRuns.size() >= kMaxShapedRuns) e.shapedRuns.clear();
  e.shapedRuns.emplace(std::move(key), run);
  return run;
}

}  // namespace platform::gdi
