// Where the test doubles of Windows' DLLs find what a test wrote for them and leave what they
// recorded: files in one folder of the test prefix, C:\quillon-doubles (on Linux,
// $WINEPREFIX/drive_c/quillon-doubles).
//
//   power.ini     [PowerButton] AC=<POWER_ACTION> DC=<POWER_ACTION>     (powrprof.dll)
//   session.ini   [Console] ConnectState=<WTS_CONNECTSTATE_CLASS>      (wtsapi32.dll)
//   devices.ini   [Devices] Count=N, then [Device0] ... [DeviceN-1] with InstanceId=,
//                 Enumerator=, Class=System (else not the system class), Present=1|0
//                                                                      (setupapi.dll)
//   suspend.log   one line per SetSuspendState call, written by powrprof.dll
#pragma once

#include <windows.h>

namespace doubles {

// The full path of a file of the doubles' folder, in a buffer of MAX_PATH characters.
void DoubleFilePath(const wchar_t* name, wchar_t (&path)[MAX_PATH]);

// The path of an INI file of the doubles' folder, with the process's profile cache flushed so
// that what a test wrote since the last read is what is read (the documented flush: all three
// arguments of WritePrivateProfileStringW null).
void FreshProfilePath(const wchar_t* name, wchar_t (&path)[MAX_PATH]);

// Appends one line (the line feed added here) to a file of the doubles' folder, creating it.
// False when the line could not be written whole.
bool AppendLine(const wchar_t* name, const char* line);

}  // namespace doubles
