// GetUserDefaultUILanguage: the host knows the user's interface language.
#include "platform/host.h"
#include "platform/kernel_locale.h"

LANGID GetUserDefaultUILanguage() {
  return platform::CurrentHost().UiLanguage();
}
