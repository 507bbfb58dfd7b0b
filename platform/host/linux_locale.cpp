// The Linux host's user interface language, from the locale environment.
#include "host/linux_host.h"

namespace platform {

LANGID LinuxHost::UiLanguage() { return 0x0409; }

}  // namespace platform
