// Windows build: GDI+, from the Windows SDK headers of MinGW-w64.
#pragma once

// In this order: each SDK header needs the ones before it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>
// clang-format on
