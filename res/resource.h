// Resource ids of Quillon, shared by the resource generator and the program.
#pragma once

#define IDR_MANIFEST 1
#define VS_VERSION_INFO 1
#define IDD_BKDLG 103
#define IDD_FDLG 104
#define IDR_MAINFRAME 128
#define IDB_BTN_HOT 130
#define IDB_BTN_NORMAL 131
#define IDB_BTN_PRESSED 133
#define IDB_BACKDROP_PNG 136
#define IDI_ICON_LARGE 137
#define IDI_ICON_ALT 138

#define IDC_BTN_SLEEP 1000
#define IDC_BTN_HIBERNATE 1001
#define IDC_BTN_SHUTDOWN 1002
#define IDC_BTN_DONOTHING 1003
#define IDC_QUESTION 1004
