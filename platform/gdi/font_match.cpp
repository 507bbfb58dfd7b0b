// Font files through fontconfig, with a configuration of the stand-in's own: the system's font
// and cache folders and the user's, and aliases that put the metric-compatible free families in
// place of the Windows ones the programs name (fontconfig alone gives DejaVu Sans for the shell
// dialog fonts, whose widths differ from the ones the dialogs were laid out for). A name it
// does not know gets the shell dialog face, as the platform's font mapper falls back to its
// default face. The system's own rules are not read: GDI maps Windows names itself and takes
// only the file of a face from fontconfig, and parsing the three dozen files of a desktop's
// configuration would cost more than the rest of a program's start.
//
// Fallback for characters the named face lacks is not left to fontconfig's own order: the
// families are tried in an order chosen here by the user-interface language, so a Korean
// interface shows Han characters in a Korean face where one is installed, a Japanese one in a
// Japanese face, and so on, whatever the process's locale says.
#include "gdi/font_match.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "kernel/utf.h"

namespace platform::gdi {
namespace {

// The folders are the ones the system's configuration names; cache files that fontconfig has
// written for them (fc-cache) are read instead of the fonts themselves.
constexpr char kConfiguration[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
  <selectfont>
    <rejectfont><glob>*.dpkg-tmp</glob><glob>*.dpkg-new</glob></rejectfont>
  </selectfont>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Calibri</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Carlito</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Arial</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Times New Roman</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Serif</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Courier New</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Mono</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>MS Shell Dlg</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>MS Shell Dlg 2</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Tahoma</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>Microsoft Sans Serif</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>MS Sans Serif</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" ignore-blanks="true"><string>System</string></test>
    <edit name="family" mode="assign" binding="strong"><string>Liberation Sans</string></edit>
  </match>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>Liberation Sans</string></edit>
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// A logical font without a face name gets the shell dialog font, as the dialog manager's.
constexpr char kDefaultFamily[] = "MS Shell Dlg";

// Fallback families by script preference. The CJK families come from the common Debian font
// packages; WenQuanYi Micro Hei covers every Hangul syllable and nearly all ideographs.
constexpr const char* kKorean[] = {"Noto Sans CJK KR", "Noto Sans KR", "NanumGothic", "UnDotum"};
constexpr const char* kJapanese[] = {"Noto Sans CJK JP", "IPAexGothic", "IPAGothic", "TakaoPGothic",
                                     "VL PGothic"};
constexpr const char* kTraditional[] = {"Noto Sans CJK TC", "Noto Sans CJK HK", "AR PL UMing TW"};
constexpr const char* kSimplified[] = {"Noto Sans CJK SC", "WenQuanYi Micro Hei",
                                       "WenQuanYi Zen Hei", "AR PL UMing CN"};
constexpr const char* kWide[] = {"DejaVu Sans"};

// Faces for the complex scripts, from small Debian packages first (fonts-dejavu-core,
// fonts-tlwg-loma-ttf, fonts-lohit-deva), then the Noto faces where fonts-noto-core is installed.
struct ScriptFamilies {
  hb_script_t script;
  std::vector<const char*> families;
};
const ScriptFamilies kScriptFamilies[] = {
    {HB_SCRIPT_ARABIC, {"DejaVu Sans", "Noto Sans Arabic", "Noto Naskh Arabic"}},
    {HB_SCRIPT_HEBREW, {"DejaVu Sans", "Noto Sans Hebrew"}},
    {HB_SCRIPT_THAI, {"Loma", "Garuda", "Noto Sans Thai"}},
    {HB_SCRIPT_LAO, {"Noto Sans Lao", "Phetsarath OT"}},
    {HB_SCRIPT_DEVANAGARI, {"Lohit Devanagari", "Noto Sans Devanagari"}},
    {HB_SCRIPT_BENGALI, {"Lohit Bengali", "Noto Sans Bengali"}},
    {HB_SCRIPT_GURMUKHI, {"Lohit Gurmukhi", "Noto Sans Gurmukhi"}},
    {HB_SCRIPT_GUJARATI, {"Lohit Gujarati", "Noto Sans Gujarati"}},
    {HB_SCRIPT_TAMIL, {"Lohit Tamil", "Noto Sans Tamil"}},
    {HB_SCRIPT_TELUGU, {"Lohit Telugu", "Noto Sans Telugu"}},
    {HB_SCRIPT_KANNADA, {"Lohit Kannada", "Noto Sans Kannada"}},
    {HB_SCRIPT_MALAYALAM, {"Lohit Malayalam", "Noto Sans Malayalam"}},
    {HB_SCRIPT_KHMER, {"Noto Sans Khmer", "Khmer OS"}},
    {HB_SCRIPT_MYANMAR, {"Noto Sans Myanmar", "Padauk"}},
    {HB_SCRIPT_SYRIAC, {"Noto Sans Syriac"}},
    {HB_SCRIPT_THAANA, {"Noto Sans Thaana"}},
    {HB_SCRIPT_ARMENIAN, {"DejaVu Sans", "Noto Sans Armenian"}},
    {HB_SCRIPT_GEORGIAN, {"DejaVu Sans", "Noto Sans Georgian"}},
};

constexpr WORD kLangChinese = 0x04;
constexpr WORD kLangJapanese = 0x11;
constexpr WORD kLangKorean = 0x12;
// Sub-languages of Chinese written in traditional characters: Taiwan, Hong Kong, Macao.
constexpr LANGID kChineseTaiwan = 0x0404;
constexpr LANGID kChineseHongKong = 0x0C04;
constexpr LANGID kChineseMacao = 0x1404;

// Whether the build checks for leaks at exit (AddressSanitizer's leak checker).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaksChecked = true;
#else
constexpr bool kLeaksChecked = false;
#endif
#else
constexpr bool kLeaksChecked = false;
#endif

struct Matcher {
  // Fontconfig keeps parts of a loaded configuration where leak checkers cannot see them until
  // it is shut down, so where leaks are checked the process's one configuration is released
  // when the process ends. Elsewhere the end of the process releases it at no cost; unmapping
  // its caches one by one would take longer than the rest of the exit.
  ~Matcher() {
    if (kLeaksChecked && config != nullptr) {
      FcConfigDestroy(config);
      FcFini();
    }
  }
  std::mutex lock;
  FcConfig* config = nullptr;
  int queries = 0;
  std::map<std::tuple<std::u16string, int, bool>, std::pair<bool, FontFile>> faces;
  std::map<LANGID, std::vector<FontFile>> fallbacks;
  std::map<std::pair<LANGID, std::uint32_t>, std::vector<FontFile>> scriptFallbacks;
  std::map<std::string, std::pair<bool, FontFile>> families;
};

Matcher& TheMatcher() {
  static Matcher matcher;
  return matcher;
}

FcConfig* Config(Matcher& m) {
  if (m.config == nullptr) {
    m.config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(m.config, reinterpret_cast<const FcChar8*>(kConfiguration),
                                        FcTrue) ||
        !FcConfigBuildFonts(m.config)) {
      // Without it, the system's configuration still finds the installed fonts.
      FcConfigDestroy(m.config);
      m.config = FcInitLoadConfigAndFonts();
    }
  }
  return m.config;
}

// Matches a pattern; the matched face's file and its family names.
bool Match(Matcher& m, FcPattern* pattern, FontFile* file, std::vector<std::string>* families) {
  FcConfig* config = Config(m);
  ++m.queries;
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  int index = 0;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    file->path = reinterpret_cast<const char*>(path);
    file->index = index;
    FcChar8* family = nullptr;
    for (int i = 0;
         families != nullptr && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch;
         ++i) {
      families->emplace_back(reinterpret_cast<const char*>(family));
    }
  }
  FcPatternDestroy(match);
  return found;
}

// The installed face of exactly this family, regular and upright.
bool FindFamily(Matcher& m, const char* family, FontFile* file) {
  auto it = m.families.find(family);
  if (it == m.families.end()) {
    std::pair<bool, FontFile> found{false, {}};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    std::vector<std::string> names;
    if (Match(m, pattern, &found.second, &names)) {
      for (const std::string& name : names) {
        found.first = found.first || strcasecmp(name.c_str(), family) == 0;
      }
    }
    FcPatternDestroy(pattern);
    it = m.families.emplace(family, found).first;
  }
  if (it->second.first) *file = it->second.second;
  return it->second.first;
}

void AddFace(const FontFile& file, std::vector<FontFile>* faces) {
  if (std::find(faces->begin(), faces->end(), file) == faces->end()) faces->push_back(file);
}

template <typename Names>
void AddFamilies(Matcher& m, const Names& names, std::vector<FontFile>* faces) {
  for (const char* name : names) {
    FontFile file;
    if (FindFamily(m, name, &file)) AddFace(file, faces);
  }
}

}  // namespace

bool MatchFace(const std::u16string& faceName, int weight, bool italic, FontFile* file) {
  Matcher& m = TheMatcher();
  std::lock_guard<std::mutex> guard(m.lock);
  const auto key = std::make_tuple(faceName, weight, italic);
  auto it = m.faces.find(key);
  if (it == m.faces.end()) {
    std::pair<bool, FontFile> found{false, {}};
    FcPattern* pattern = FcPatternCreate();
    const std::string family = faceName.empty() ? kDefaultFamily : Utf16ToUtf8(faceName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Outline fonts only: every size and every glyph must scale.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    found.first = Match(m, pattern, &found.second, nullptr);
    FcPatternDestroy(pattern);
    it = m.faces.emplace(key, found).first;
  }
  if (it->second.first) *file = it->second.second;
  return it->second.first;
}

namespace {

const std::vector<FontFile>& LanguageFallbacks(Matcher& m, LANGID language) {
  auto it = m.fallbacks.find(language);
  if (it != m.fallbacks.end()) return it->second;
  std::vector<FontFile> faces;
  const WORD primary = language & 0x3FF;
  const bool traditional =
      language == kChineseTaiwan || language == kChineseHongKong || language == kChineseMacao;
  if (primary == kLangKorean) {
    AddFamilies(m, kKorean, &faces);
  } else if (primary == kLangJapanese) {
    AddFamilies(m, kJapanese, &faces);
  } else if (primary == kLangChinese && traditional) {
    AddFamilies(m, kTraditional, &faces);
  }
  // Simplified Chinese faces carry the widest set of ideographs and Hangul in the packages
  // most machines have; every language falls back to them after its own.
  AddFamilies(m, kSimplified, &faces);
  AddFamilies(m, kTraditional, &faces);
  AddFamilies(m, kJapanese, &faces);
  AddFamilies(m, kKorean, &faces);
  AddFamilies(m, kWide, &faces);
  return m.fallbacks.emplace(language, std::move(faces)).first->second;
}

}  // namespace

const std::vector<FontFile>& FallbackFaces(LANGID language) {
  Matcher& m = TheMatcher();
  std::lock_guard<std::mutex> guard(m.lock);
  return LanguageFallbacks(m, language);
}

const std::vector<FontFile>& ScriptFallbackFaces(LANGID language, std::uint32_t script) {
  Matcher& m = TheMatcher();
  std::lock_guard<std::mutex> guard(m.lock);
  const auto key = std::make_pair(language, script);
  auto it = m.scriptFallbacks.find(key);
  if (it != m.scriptFallbacks.end()) return it->second;
  std::vector<FontFile> faces;
  for (const ScriptFamilies& entry : kScriptFamilies) {
    if (entry.script == script) AddFamilies(m, entry.families, &faces);
  }
  for (const FontFile& file : LanguageFallbacks(m, language)) AddFace(file, &faces);
  for (const ScriptFamilies& entry : kScriptFamilies) AddFamilies(m, entry.families, &faces);
  return m.scriptFallbacks.emplace(key, std::move(faces)).first->second;
}

int FontQueryCount() {
  Matcher& m = TheMatcher();
  std::lock_guard<std::mutex> guard(m.lock);
  return m.queries;
}

}  // namespace platform::gdi
