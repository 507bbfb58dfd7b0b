// Terminal services: the console's session and its connection state.
#pragma once

#include "platform/win_types.h"

enum WTS_CONNECTSTATE_CLASS : int {
  WTSActive = 0,
  WTSConnected = 1,
  WTSConnectQuery = 2,
  WTSShadow = 3,
  WTSDisconnected = 4,
  WTSIdle = 5,
  WTSListen = 6,
  WTSReset = 7,
  WTSDown = 8,
  WTSInit = 9,
};

// The information classes the stand-in answers.
enum WTS_INFO_CLASS : int {
  WTSConnectState = 8,  // one WTS_CONNECTSTATE_CLASS
};

// The local server.
inline const HANDLE WTS_CURRENT_SERVER_HANDLE = nullptr;

// The session attached to the console; 0xFFFFFFFF when there is none.
DWORD WTSGetActiveConsoleSessionId();

// Answers one piece of information about a session in a buffer that the caller frees with
// WTSFreeMemory. *pBytesReturned is the buffer's size.
BOOL WTSQuerySessionInformationW(HANDLE hServer, DWORD SessionId, WTS_INFO_CLASS WTSInfoClass,
                                 LPWSTR* ppBuffer, DWORD* pBytesReturned);

void WTSFreeMemory(PVOID pMemory);
