// The mapping from Linux locale settings to the platform's language identifiers, used by the
// Linux host for the user's interface language.
#pragma once

#include <functional>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// English (United States): the language of "C", "POSIX", an unset locale and any locale the
// table does not know.
constexpr LANGID kFallbackUiLanguage = 0x0409;

// The language identifier of one locale name, "language[_TERRITORY][.codeset][@modifier]":
// "de_DE.UTF-8" is 0x0407, "zh_MO" 0x1404. A territory the table lacks gives the language's
// main identifier ("de_LU" is 0x0407); an unknown language gives kFallbackUiLanguage.
LANGID LanguageIdFromLocale(std::string_view locale);

// The interface language from the locale variables, looked up through `getenv`: the first of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty decides. LANGUAGE may be a
// colon-separated list of preferences: its first entry counts.
LANGID UiLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace platform
