// A compositing manager (`xcompmgr -n`: blending, no shadows) on a test's server, ready once it
// owns the compositor selection _NET_WM_CM_S0; stopped and reaped with the object.
#pragma once

#include <memory>

#include "spawned_program.h"
#include "x_connection.h"

namespace testsupport {

class XCompositor {
 public:
  // Waits (XFixes selection events, with a deadline) until the manager owns the selection.
  XCompositor(const std::string& display, const XConnection& x);

  bool Owning() const { return m_owning; }

 private:
  std::unique_ptr<SpawnedProgram> m_manager;
  bool m_owning = false;
};

}  // namespace testsupport
