// The Linux host's display: chosen from the environment at its first use and kept.
#include <cstdlib>

#include "display/choose.h"
#include "linux/host.h"

namespace platform {

Display& LinuxHost::Screen() {
  if (m_display == nullptr) {
    const DisplayKind kind = ChooseDisplayKind(std::getenv);
    if (kind == DisplayKind::kX11) m_display = OpenServerDisplay(std::getenv("DISPLAY"));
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
