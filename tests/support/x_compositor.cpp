// Starting xcompmgr and waiting for it to take the compositor selection.
#include "x_compositor.h"

#include <X11/extensions/Xfixes.h>

namespace testsupport {

XCompositor::XCompositor(const std::string& display, const XConnection& x) {
  ::Display* d = x.Get();
  const Atom selection = x.Intern("_NET_WM_CM_S0");
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(d, &eventBase, &errorBase)) return;
  XFixesSelectSelectionInput(d, x.Root(), selection, XFixesSetSelectionOwnerNotifyMask);
  XSync(d, False);
  m_manager = std::make_unique<SpawnedProgram>(
      std::vector<std::string>{XCOMPMGR_PATH, "-n"},
      std::map<std::string, std::string>{{"DISPLAY", display}}, /*discardError=*/true);
  if (!m_manager->Started()) return;
  m_owning = x.WaitUntil([&] { return XGetSelectionOwner(d, selection) != None; },
                         SpawnedProgram::Clock::now() + std::chrono::seconds(30));
  XFixesSelectSelectionInput(d, x.Root(), selection, 0);
}

}  // namespace testsupport
