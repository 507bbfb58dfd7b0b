// Windows build: bitmaps and icons from resources, from the Windows SDK headers of MinGW-w64.
#pragma once

#include <windows.h>
