// Windows build: handles, from the Windows SDK headers of MinGW-w64.
#pragma once

#include <windows.h>
