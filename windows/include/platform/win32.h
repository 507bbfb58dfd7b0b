// Windows build: the whole Win32 surface the programs use, from the Windows SDK headers of
// MinGW-w64.
#pragma once

// In this order: each SDK header needs the ones before it.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <commctrl.h>
#include <powrprof.h>
#include <wtsapi32.h>
#include <setupapi.h>
#include <devguid.h>
#include "platform/user_layered.h"
// clang-format on
