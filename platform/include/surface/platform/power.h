// Power management: the power source (GetSystemPowerStatus), the current power policy's
// power-button actions (GetCurrentPowerPolicies), the system's power actions (SetSuspendState,
// ExitWindowsEx) and the thread's execution state (SetThreadExecutionState).
#pragma once

#include "platform/win_types.h"

using BOOLEAN = BYTE;

// --- Power source ---------------------------------------------------------------------------

struct SYSTEM_POWER_STATUS {
  BYTE ACLineStatus;          // 0 offline, 1 online, 255 unknown
  BYTE BatteryFlag;           // 255: unknown
  BYTE BatteryLifePercent;    // 255: unknown
  BYTE SystemStatusFlag;      // 1 while battery saver is on
  DWORD BatteryLifeTime;      // seconds, (DWORD)-1 when unknown
  DWORD BatteryFullLifeTime;  // seconds, (DWORD)-1 when unknown
};
using LPSYSTEM_POWER_STATUS = SYSTEM_POWER_STATUS*;

// ACLineStatus values.
constexpr BYTE AC_LINE_OFFLINE = 0x00;
constexpr BYTE AC_LINE_ONLINE = 0x01;
constexpr BYTE AC_LINE_UNKNOWN = 0xFF;

// BatteryFlag bits; 0 is a battery between low and high that is not charging.
constexpr BYTE BATTERY_FLAG_HIGH = 0x01;      // more than 66 percent
constexpr BYTE BATTERY_FLAG_LOW = 0x02;       // less than 33 percent
constexpr BYTE BATTERY_FLAG_CRITICAL = 0x04;  // less than 5 percent
constexpr BYTE BATTERY_FLAG_CHARGING = 0x08;
constexpr BYTE BATTERY_FLAG_NO_BATTERY = 0x80;
constexpr BYTE BATTERY_FLAG_UNKNOWN = 0xFF;

constexpr BYTE BATTERY_PERCENTAGE_UNKNOWN = 0xFF;
constexpr DWORD BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;

BOOL GetSystemPowerStatus(LPSYSTEM_POWER_STATUS lpSystemPowerStatus);

// --- Power policy ---------------------------------------------------------------------------

enum POWER_ACTION : int {
  PowerActionNone = 0,
  PowerActionReserved = 1,
  PowerActionSleep = 2,
  PowerActionHibernate = 3,
  PowerActionShutdown = 4,
  PowerActionShutdownReset = 5,
  PowerActionShutdownOff = 6,
  PowerActionWarmEject = 7,
  PowerActionDisplayOff = 8,
};

struct POWER_ACTION_POLICY {
  POWER_ACTION Action;
  ULONG Flags;
  ULONG EventCode;
};

// The user part of the global policy: the power button's action on mains (Ac) and on battery
// (Dc).
struct GLOBAL_USER_POWER_POLICY {
  ULONG Revision;
  POWER_ACTION_POLICY PowerButtonAc;
  POWER_ACTION_POLICY PowerButtonDc;
};

struct GLOBAL_MACHINE_POWER_POLICY {
  ULONG Revision;
};

struct GLOBAL_POWER_POLICY {
  GLOBAL_USER_POWER_POLICY user;
  GLOBAL_MACHINE_POWER_POLICY mach;
};
using PGLOBAL_POWER_POLICY = GLOBAL_POWER_POLICY*;

// The active power scheme; the stand-in fills only its revisions.
struct USER_POWER_POLICY {
  ULONG Revision;
};

struct MACHINE_POWER_POLICY {
  ULONG Revision;
};

struct POWER_POLICY {
  USER_POWER_POLICY user;
  MACHINE_POWER_POLICY mach;
};
using PPOWER_POLICY = POWER_POLICY*;

// Fills either structure that is given. On failure both are zeroed, so a caller that reads
// them regardless sees PowerActionNone rather than stale memory.
BOOLEAN GetCurrentPowerPolicies(PGLOBAL_POWER_POLICY pGlobalPowerPolicy,
                                PPOWER_POLICY pPowerPolicy);

// --- Power notifications ------------------------------------------------------------------

// Events of WM_POWERBROADCAST (its wParam).
constexpr UINT PBT_APMSUSPEND = 0x0004;
constexpr UINT PBT_APMRESUMESUSPEND = 0x0007;
constexpr UINT PBT_APMPOWERSTATUSCHANGE = 0x000A;
constexpr UINT PBT_APMRESUMEAUTOMATIC = 0x0012;

// --- Power actions --------------------------------------------------------------------------

// Suspends (or, with bHibernate, hibernates) the machine; returns once it has resumed.
BOOLEAN SetSuspendState(BOOLEAN bHibernate, BOOLEAN bForce, BOOLEAN bWakeupEventsDisabled);

constexpr UINT EWX_LOGOFF = 0x00000000;
constexpr UINT EWX_SHUTDOWN = 0x00000001;
constexpr UINT EWX_REBOOT = 0x00000002;
constexpr UINT EWX_FORCE = 0x00000004;
constexpr UINT EWX_POWEROFF = 0x00000008;

constexpr DWORD SHTDN_REASON_FLAG_PLANNED = 0x80000000;
constexpr DWORD SHTDN_REASON_MAJOR_OPERATINGSYSTEM = 0x00020000;
constexpr DWORD SHTDN_REASON_MINOR_UPGRADE = 0x00000003;

// Starts a log-off, shutdown, restart or power-off and returns at once. Shutdown, restart and
// power-off need the shutdown privilege enabled in the process token (AdjustTokenPrivileges);
// without it the call fails with ERROR_PRIVILEGE_NOT_HELD.
BOOL ExitWindowsEx(UINT uFlags, DWORD dwReason);

// --- Execution state ------------------------------------------------------------------------

using EXECUTION_STATE = DWORD;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x00000001;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x00000002;
constexpr EXECUTION_STATE ES_USER_PRESENT = 0x00000004;
constexpr EXECUTION_STATE ES_AWAYMODE_REQUIRED = 0x00000040;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000;

// Tells the system the thread needs the display or the system on. Without ES_CONTINUOUS the
// request is one-time (it restarts the idle count); with it, it stays until changed. Returns the
// thread's previous continuous state, or 0 for flags that make no valid request.
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE esFlags);
