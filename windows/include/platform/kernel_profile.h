// Windows build: profile (.ini) files, from the Windows SDK headers of MinGW-w64.
#pragma once

#include <windows.h>
