// The MFC surface of the platform stand-in: what the system includes in place of the class
// library's headers. Each concern keeps its declarations in an afx_*.h header of its own.
#pragma once

#include "platform/afx_app.h"
#include "platform/afx_cmdtarget.h"
#include "platform/afx_controls.h"
#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
#include "platform/afx_msgmap.h"
#include "platform/afx_object.h"
#include "platform/afx_shell.h"
#include "platform/afx_thread.h"
#include "platform/afx_types.h"
#include "platform/afx_wnd.h"
#include "platform/afx_wnd_msgmap.h"
#include "platform/win32.h"
