// Windows build: the C runtime's wide string calls, from the Windows SDK headers of MinGW-w64.
#pragma once

// In this order: each SDK header needs the ones before it.
// clang-format off
#include <windows.h>
#include <string.h>
#include <wchar.h>
// clang-format on
