// Kernel: the user's interface language.
#pragma once

#include "platform/win_types.h"

// The language identifier of the user's interface language (for example 0x0409 for English,
// United States).
LANGID GetUserDefaultUILanguage();
