// MFC stand-in: framework services an application sets up in InitInstance and that the stand-in
// carries no behaviour for: the shell manager and the control container.
#pragma once

#include "platform/afx_object.h"

class COccManager;

// The framework's shell-namespace helper. The programs only make and delete one.
class CShellManager : public CObject {
 public:
  CShellManager() = default;
  ~CShellManager() override = default;
};

// Enables hosting of ActiveX controls in dialogs; null means the framework's default manager.
// No dialog of the stand-in hosts such a control, so this records nothing.
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);
