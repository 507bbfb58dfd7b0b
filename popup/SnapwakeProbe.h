// ProbeSnapwake: asks the firmware, through the ACPI access library, whether the Snapwake
// fast-resume feature is on. The option dialog calls it while it initialises and on every tick
// of its Snapwake timer to choose the Sleep label.
#pragma once

#include "platform/win32.h"

// The firmware's device id of the Snapwake feature; bit 0 of its status is "on".
constexpr DWORD kDeviceSnapwake = 0x00120031;

// 1 when Snapwake is on, 0 otherwise, also when anything on the way fails. Each probe opens the
// control device, asks and closes it again: nothing stays open between probes.
INT ProbeSnapwake();
