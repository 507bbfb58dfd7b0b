// Choosing the display from the environment, and opening the X11 display where it is built.
#include "display/choose.h"

#include <cstring>

#ifdef PLATFORM_X11
#include "display/x11/display.h"
#endif

namespace platform {

DisplayKind ChooseDisplayKind(const std::function<const char*(const char*)>& getenv) {
  const char* setting = getenv("PLATFORM_DISPLAY");
  if (setting != nullptr && std::strcmp(setting, "headless") == 0) return DisplayKind::kHeadless;
  const char* display = getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return DisplayKind::kX11;
  return DisplayKind::kNone;
}

std::unique_ptr<Display> OpenServerDisplay([[maybe_unused]] const char* name) {
#ifdef PLATFORM_X11
  return OpenX11Display(name);
#else
  return nullptr;
#endif
}

}  // namespace platform
