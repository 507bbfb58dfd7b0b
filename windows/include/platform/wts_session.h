// Windows build: terminal-services sessions, from the Windows SDK headers of MinGW-w64.
#pragma once

// In this order: each SDK header needs the ones before it.
// clang-format off
#include <windows.h>
#include <wtsapi32.h>
// clang-format on
