// What the application object asks of the system it runs on, kept apart from CWinApp so that
// the same framework code runs over the stand-in (app_host.cpp) and over the real Win32 API
// (the Windows build's own app_host.cpp).
#pragma once

#include <string>

#include "platform/win_types.h"

namespace afx {

// The executable's file name without its folder and extension; empty when it cannot be had.
std::basic_string<WCHAR> ExecutableName();

// Registers the process with the restart manager, and also for application recovery.
void RegisterForRestart(bool recovery);

}  // namespace afx
