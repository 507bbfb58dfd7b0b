// Windows build: the user interface language, from the Windows SDK headers of MinGW-w64.
#pragma once

#include <windows.h>
