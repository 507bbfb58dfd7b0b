// The Linux host's display: chosen from the environment at its first use and kept.
#include "linux/display.h"

#include <cstdlib>
#include <cstring>

#include "linux/host.h"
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

Display& LinuxHost::Screen() {
  if (m_display == nullptr) {
    const DisplayKind kind = ChooseDisplayKind(std::getenv);
#ifdef PLATFORM_X11
    if (kind == DisplayKind::kX11) m_display = OpenX11Display(std::getenv("DISPLAY"));
#endif
    // A server that does not answer counts as no display.
    m_displayReachable = m_display != nullptr || kind == DisplayKind::kHeadless;
    if (m_display == nullptr) m_display = std::make_unique<HeadlessDisplay>();
  }
  return *m_display;
}

bool LinuxHost::HasDisplay() {
  Screen();
  return m_displayReachable;
}

bool LinuxHost::DisplayReachable() {
  return HasDisplay() && !Screen().KeyboardHeldElsewhere();
}

}  // namespace platform
