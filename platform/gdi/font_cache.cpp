// FreeType faces, realized fonts and the glyph cache behind GDI text.
//
// How a logical font becomes pixels, as GDI does it for TrueType fonts:
// - lfHeight < 0 asks for a character (em) height: ppem = -lfHeight. lfHeight > 0 asks for a
//   cell height, the font's Windows ascent plus descent (OS/2 usWinAscent + usWinDescent):
//   ppem = lfHeight * unitsPerEm / (winAscent + winDescent), rounded. 0 is a 16-pixel cell.
// - tmHeight is the Windows ascent plus descent at that scale, rounded; tmAscent the ascent,
//   rounded; tmDescent the rest; tmInternalLeading the cell less the em.
// - Glyphs advance by their hinted advance in whole pixels, with no kerning.
// - A bold or italic request that the matched face does not carry is synthesized: the outline
//   is widened by one pixel (and the advance with it) or slanted.
// What is approximated: FreeType's TrueType hinting stands in for Windows' (outlines and some
// advances differ by a pixel here and there), antialiasing is grayscale (no ClearType), glyphs
// come from outlines even where a font carries bitmaps for small sizes, lfWidth, lfEscapement
// and lfOrientation are ignored (no stretched or rotated text), and fallback glyphs are taken at
// the logical font's em size without GDI's font-link scaling.
#include "gdi/font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "gdi/font_engine.h"
#include "gdi/font_match.h"

namespace platform::gdi {
namespace {

// Character sets GDI reports in tmCharSet, by the code pages a face declares.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kShiftJisCharset = 128;
constexpr BYTE kHangulCharset = 129;
constexpr BYTE kGb2312Charset = 134;
constexpr BYTE kBig5Charset = 136;

// A cell of 16 pixels for a logical font of height 0, and the largest em the stand-in renders.
constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPpem = 1024;
constexpr BYTE kFlagSet = 255;  // GDI reports a set tmItalic, tmUnderlined, tmStruckOut as 255

}  // namespace

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// The face of a font file, opened on first use; null when the file does not load.
Face* OpenFace(Engine& e, const FontFile& file) {
  const auto key = std::make_pair(file.path, file.index);
  auto it = e.faces.find(key);
  if (it != e.faces.end()) return it->second.get();
  if (e.library == nullptr && FT_Init_FreeType(&e.library) != 0) e.library = nullptr;
  auto face = std::make_unique<Face>();
  if (e.library == nullptr ||
      FT_New_Face(e.library, file.path.c_str(), file.index, &face->face) != 0) {
    face.reset();
  } else {
    ++e.counters.facesOpened;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->face, FT_SFNT_OS2));
    face->bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                 (os2 != nullptr && os2->usWeightClass >= kBoldWeight);
    face->italic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    face->winAscent = os2 != nullptr ? os2->usWinAscent : face->face->ascender;
  }
  return e.faces.emplace(key, std::move(face)).first->second.get();
}

// The face's size object for a ppem, made once and made current.
bool UseSize(Face* face, int ppem) {
  auto it = face->sizes.find(ppem);
  if (it == face->sizes.end()) {
    FT_Size size = nullptr;
    if (FT_New_Size(face->face, &size) != 0) return false;
    FT_Activate_Size(size);
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(ppem)) != 0) {
      FT_Done_Size(size);
      return false;
    }
    it = face->sizes.emplace(ppem, size).first;
  }
  return FT_Activate_Size(it->second) == 0;
}

const GlyphImage& RenderGlyph(Engine& e, Face* face, int ppem, FT_UInt index, unsigned style) {
  const auto key = std::make_tuple(ppem, index, style);
  auto it = face->glyphs.find(key);
  if (it != face->glyphs.end()) return it->second;
  GlyphImage image;
  image.missing = index == 0;
  if (UseSize(face, ppem) &&
      FT_Load_Glyph(face->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) == 0) {
    FT_GlyphSlot slot = face->face->glyph;
    FT_Pos advance = slot->advance.x;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (style & kSyntheticBold) {
        // One pixel wider, and one pixel more advance, as GDI emboldens.
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        advance += 64;
      }
      if (style & kSyntheticItalic) FT_GlyphSlot_Oblique(slot);
    }
    image.advance = static_cast<int>((advance + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bitmap = slot->bitmap;
      image.left = slot->bitmap_left;
      image.top = slot->bitmap_top;
      image.width = static_cast<int>(bitmap.width);
      image.rows = static_cast<int>(bitmap.rows);
      image.coverage.resize(static_cast<std::size_t>(image.width) * image.rows);
      for (int y = 0; y < image.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy_n(row, image.width,
                    image.coverage.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
      }
    }
    ++e.counters.glyphsRendered;
  }
  return face->glyphs.emplace(key, std::move(image)).first->second;
}

namespace {

int RoundScaled(long value, long numerator, long denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

BYTE CharsetOf(const TT_OS2* os2) {
  if (os2 == nullptr || (os2->ulCodePageRange1 & 1u) != 0) return kAnsiCharset;
  const std::pair<unsigned, BYTE> pages[] = {
      {17, kShiftJisCharset}, {18, kGb2312Charset}, {19, kHangulCharset}, {20, kBig5Charset}};
  for (const auto& [bit, charset] : pages) {
    if ((os2->ulCodePageRange1 & (1u << bit)) != 0) return charset;
  }
  return kAnsiCharset;
}

BYTE FamilyOf(const TT_OS2* os2) {
  // PANOSE: family kind 2 is Latin text; serif styles 11 to 15 (normal, obtuse, perpendicular,
  // flared and rounded sans) are the sans-serif ones.
  if (os2 == nullptr || os2->panose[0] != 2) return FF_DONTCARE;
  return os2->panose[1] >= 11 && os2->panose[1] <= 15 ? FF_SWISS : FF_ROMAN;
}

void Measure(RealizedFont* f, const LOGFONTW& font) {
  TEXTMETRICW& tm = f->metrics;
  const LONG weight = font.lfWeight <= 0 ? FW_NORMAL : font.lfWeight;
  const long cell = std::clamp<long>(font.lfHeight == 0 ? kDefaultCellHeight : font.lfHeight,
                                     -kMaxPpem, kMaxPpem);
  if (f->face == nullptr) {
    f->ppem = static_cast<int>(std::max(1L, std::abs(cell)));
    tm.tmHeight = tm.tmAscent = f->ppem;
    tm.tmWeight = weight;
    return;
  }
  FT_Face face = f->face->face;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea =
      static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const long units = std::max<long>(face->units_per_EM, 1);
  long winAscent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  long winDescent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  if (winAscent + winDescent <= 0) {
    winAscent = units;
    winDescent = 0;
  }
  // The scale from font units to pixels is numerator / denominator: the cell over the Windows
  // ascent and descent for a cell height, the em over the units per em for a character height.
  long numerator = cell;
  long denominator = winAscent + winDescent;
  if (cell > 0) {
    f->ppem = std::clamp(RoundScaled(cell, units, denominator), 1, kMaxPpem);
  } else {
    f->ppem = static_cast<int>(std::max(1L, -cell));
    numerator = f->ppem;
    denominator = units;
  }
  tm.tmHeight = RoundScaled(winAscent + winDescent, numerator, denominator);
  tm.tmAscent = RoundScaled(winAscent, numerator, denominator);
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - f->ppem);
  if (hhea != nullptr) {
    const long gap =
        hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max(0, RoundScaled(gap, numerator, denominator));
    tm.tmMaxCharWidth = RoundScaled(hhea->advance_Width_Max, numerator, denominator);
  }
  const bool syntheticBold = (f->style & kSyntheticBold) != 0;
  if (os2 != nullptr) {
    tm.tmAveCharWidth = RoundScaled(os2->xAvgCharWidth, numerator, denominator);
    tm.tmWeight = os2->usWeightClass != 0 ? os2->usWeightClass : FW_NORMAL;
    tm.tmFirstChar = static_cast<WCHAR>(os2->usFirstCharIndex);
    tm.tmLastChar = static_cast<WCHAR>(os2->usLastCharIndex);
    f->strikeOut.offset = -RoundScaled(os2->yStrikeoutPosition, numerator, denominator);
    f->strikeOut.thickness = std::max(1, RoundScaled(os2->yStrikeoutSize, numerator, denominator));
  } else {
    tm.tmWeight = FW_NORMAL;
  }
  if (syntheticBold) {
    tm.tmWeight = std::max<LONG>(tm.tmWeight, weight);
    tm.tmAveCharWidth += 1;
    tm.tmMaxCharWidth += 1;
  }
  tm.tmDefaultChar = tm.tmFirstChar;
  tm.tmBreakChar = u' ';
  tm.tmItalic = font.lfItalic ? kFlagSet : 0;
  tm.tmUnderlined = font.lfUnderline ? kFlagSet : 0;
  tm.tmStruckOut = font.lfStrikeOut ? kFlagSet : 0;
  tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH) |
                                          TMPF_VECTOR | TMPF_TRUETYPE | FamilyOf(os2));
  tm.tmCharSet = CharsetOf(os2);
  f->underline.offset = -RoundScaled(face->underline_position, numerator, denominator);
  f->underline.thickness =
      std::max(1, RoundScaled(face->underline_thickness, numerator, denominator));
  if (f->underline.offset < 1) f->underline.offset = 1;
}

// The glyph of one code point, resolved through the fallback faces on first use.
const GlyphImage* GlyphOf(Engine& e, RealizedFont* f, char32_t c) {
  static const GlyphImage kNothing;
  // Control characters never reach a font: fonts disagree about them (a box, an advance, or
  // nothing), and GDI callers pass them, such as a terminating U+0000 inside the count.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || f->face == nullptr) return &kNothing;
  auto it = f->glyphs.find(c);
  if (it != f->glyphs.end()) return it->second;
  Face* face = f->face;
  FT_UInt index = FT_Get_Char_Index(face->face, c);
  unsigned style = f->style;
  if (index == 0) {
    for (const FontFile& file : FallbackFaces(f->language)) {
      Face* fallback = OpenFace(e, file);
      if (fallback == nullptr || fallback == f->face) continue;
      const FT_UInt found = FT_Get_Char_Index(fallback->face, c);
      if (found == 0) continue;
      face = fallback;
      index = found;
      // The fallback faces are regular and upright: the logical font's style is synthesized.
      style = 0;
      if (f->metrics.tmWeight >= kBoldWeight && !fallback->bold) style |= kSyntheticBold;
      if (f->metrics.tmItalic && !fallback->italic) style |= kSyntheticItalic;
      break;
    }
  }
  const GlyphImage* glyph = &RenderGlyph(e, face, f->ppem, index, style);
  f->glyphs.emplace(c, glyph);
  return glyph;
}

}  // namespace

RealizedFont* RealizeFont(const LOGFONTW& font, LANGID language) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  const std::u16string faceName(font.lfFaceName,
                                std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, 0));
  const auto key = std::make_tuple(faceName, font.lfHeight, font.lfWeight, font.lfItalic,
                                   font.lfUnderline, font.lfStrikeOut, language);
  auto it = e.fonts.find(key);
  if (it != e.fonts.end()) return it->second.get();
  auto f = std::make_unique<RealizedFont>();
  f->language = language;
  const bool bold = font.lfWeight >= kBoldWeight;
  FontFile file;
  if (MatchFace(faceName, font.lfWeight, font.lfItalic != 0, &file)) f->face = OpenFace(e, file);
  if (f->face != nullptr) {
    if (bold && !f->face->bold) f->style |= kSyntheticBold;
    if (font.lfItalic && !f->face->italic) f->style |= kSyntheticItalic;
  }
  Measure(f.get(), font);
  return e.fonts.emplace(key, std::move(f)).first->second.get();
}

const TEXTMETRICW& FontMetrics(const RealizedFont* font) {
  return font->metrics;
}

FontLine UnderlineOf(const RealizedFont* font) {
  return font->underline;
}

FontLine StrikeOutOf(const RealizedFont* font) {
  return font->strikeOut;
}

void ResolveGlyphs(RealizedFont* font, const char32_t* codePoints, std::size_t count,
                   const GlyphImage** glyphs) {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  for (std::size_t i = 0; i < count; ++i) {
    glyphs[i] = GlyphOf(e, font, codePoints[i]);
    e.counters.missingGlyphs += glyphs[i]->missing;
  }
}

FontCacheCounters FontCacheStats() {
  Engine& e = TheEngine();
  std::lock_guard<std::mutex> guard(e.lock);
  return e.counters;
}

}  // namespace platform::gdi
