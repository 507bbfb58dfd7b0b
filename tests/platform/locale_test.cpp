// The Linux host's interface language: locale names to language identifiers, and which locale
// variable decides.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "linux/locale.h"

namespace platform {
namespace {

// An identifier holds the primary language in its low ten bits and the sublanguage above them.
// German for Austria, 0x0C07, is thus language 0x07 with sublanguage 3, and de_DE's 0x0407 the
// same language with sublanguage 1. The rows also show that neither a codeset after the dot nor a
// modifier after the @ changes the result.
TEST(LocaleTable, MapsLocaleNamesToLanguageIdentifiers) {
  const struct {
    const char* locale;
    LANGID id;
  } cases[] = {
      {"en_US.UTF-8", 0x0409},
      {"en_GB.UTF-8", 0x0809},
      {"de_DE.UTF-8", 0x0407},
      {"de_DE@euro", 0x0407},
      {"de_AT.ISO-8859-1@euro", 0x0C07},
      {"fr_FR", 0x040C},
      {"fr_CA.UTF-8", 0x0C0C},
      {"zh_CN.GB2312", 0x0804},
      {"zh_TW.UTF-8", 0x0404},
      {"zh_HK", 0x0C04},
      {"zh_MO", 0x1404},
      {"ja_JP.eucJP", 0x0411},
      {"ko_KR.UTF-8", 0x0412},
      {"ru_RU.KOI8-R", 0x0419},
      {"es_ES", 0x0C0A},
      {"pt_PT", 0x0816},
      {"nb_NO", 0x0414},
      // A territory the table lacks, or none, gives the language's main identifier.
      {"de_LU.UTF-8", 0x0407},
      {"de", 0x0407},
      {"pt", 0x0416},
      {"zh", 0x0804},
      // Everything else is English (United States).
      {"C", 0x0409},
      {"POSIX", 0x0409},
      {"C.UTF-8", 0x0409},
      {"xx_YY", 0x0409},
      {"", 0x0409},
      {"_DE", 0x0409},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, which would otherwise show little more than two numbers.
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id);
  }
}

// In "::ko_KR:de" the two empty entries are passed over and ko_KR gives 0x0412, so de has no say.
// A list of colons alone names no locale, and the decision falls through to LANG.
TEST(LocaleEnvironment, FirstSetVariableDecidesInPosixOrder) {
  using Env = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Env env;
    LANGID id;
  } cases[] = {
      {"nothing set", {}, 0x0409},
      {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, 0x0407},
      {"LC_MESSAGES over LANG", {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, 0x040C},
      {"LC_ALL over LC_MESSAGES",
       {{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}},
       0x0411},
      {"LANGUAGE over LC_ALL", {{"LC_ALL", "de_DE"}, {"LANGUAGE", "zh_TW:en"}}, 0x0404},
      {"empty counts as unset", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "fr_FR"}}, 0x040C},
      {"LANGUAGE list starting empty", {{"LANGUAGE", "::ko_KR:de"}}, 0x0412},
      {"LANGUAGE of colons only", {{"LANGUAGE", ":"}, {"LANG", "zh_MO.UTF-8"}}, 0x1404},
      {"C locale", {{"LANG", "C"}}, 0x0409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the process environment, so the LANG of the machine running the tests cannot change
    // a result. An absent variable gives null and one set to "" gives a pointer to an empty
    // string; the table covers both.
    auto lookup = [&](const char* variable) -> const char* {
      auto it = c.env.find(variable);
      // The pointer borrows from the row's map, which outlives the call below.
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(UiLanguageFromEnvironment(lookup), c.id);
  }
}

}  // namespace
}  // namespace platform
