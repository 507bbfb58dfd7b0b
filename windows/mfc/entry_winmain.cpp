// Windows build: the process entry of a framework program, the Unicode WinMain (linked with
// -municode), passing the module's instance handle, the command line and the show command on
// to AfxWinMain. Linked only into the programs.
#include <windows.h>

#include "platform/afx_app.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
