// The Linux host's user interface language, from the locale environment, and the table that
// turns a locale name into a language identifier.
#include "linux/locale.h"

#include <cstdlib>
#include <string>

#include "linux/host.h"

namespace platform {
namespace {

struct LocaleEntry {
  std::string_view name;  // "language_TERRITORY", or "language" alone for its main identifier
  LANGID id;
};

// The first entry of a language is its main identifier, used for a territory not listed.
constexpr LocaleEntry kLocales[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"fr_FR", 0x040C},
    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"nl_NL", 0x0413},
    {"nl_BE", 0x0813}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
    {"zh_MO", 0x1404}, {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"ru_RU", 0x0419}, {"uk_UA", 0x0422},
    {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"sk_SK", 0x041B}, {"hu_HU", 0x040E}, {"ro_RO", 0x0418},
    {"bg_BG", 0x0402}, {"hr_HR", 0x041A}, {"sl_SI", 0x0424}, {"el_GR", 0x0408}, {"tr_TR", 0x041F},
    {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"da_DK", 0x0406}, {"nb_NO", 0x0414}, {"no_NO", 0x0414},
    {"nn_NO", 0x0814}, {"fi_FI", 0x040B}, {"he_IL", 0x040D}, {"ar_SA", 0x0401}, {"th_TH", 0x041E},
    {"vi_VN", 0x042A}, {"id_ID", 0x0421}, {"hi_IN", 0x0439},
};

}  // namespace

LANGID LanguageIdFromLocale(std::string_view locale) {
  // Drop ".codeset" and "@modifier"; what is left is language and territory.
  std::size_t cut = locale.find_first_of(".@");
  std::string_view name = locale.substr(0, cut);
  std::size_t underscore = name.find('_');
  std::string_view language = name.substr(0, underscore);
  if (language.empty()) return kFallbackUiLanguage;

  const LocaleEntry* languageMain = nullptr;
  for (const LocaleEntry& entry : kLocales) {
    if (entry.name == name) return entry.id;
    std::string_view entryLanguage = entry.name.substr(0, entry.name.find('_'));
    if (languageMain == nullptr && entryLanguage == language) languageMain = &entry;
  }
  // "C" and "POSIX" are not languages of the table and fall back like any unknown name.
  return languageMain != nullptr ? languageMain->id : kFallbackUiLanguage;
}

LANGID UiLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string_view setting(value);
    if (std::string_view(variable) == "LANGUAGE") {
      // A list of preferences, "de_DE:de:en": the first non-empty entry counts.
      std::size_t start = setting.find_first_not_of(':');
      if (start == std::string_view::npos) continue;
      setting = setting.substr(start);
      setting = setting.substr(0, setting.find(':'));
    }
    return LanguageIdFromLocale(setting);
  }
  return kFallbackUiLanguage;
}

LANGID LinuxHost::UiLanguage() {
  return UiLanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
