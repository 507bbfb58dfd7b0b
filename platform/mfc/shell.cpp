// MFC stand-in: the control-container switch, which has nothing to enable on this platform.
#include "platform/afx_shell.h"

void AfxEnableControlContainer(COccManager*) {}
