// Windows build: CWnd::WinHelp hands the request to the system's help engine with the
// program's help file, named as the framework names it: the executable's path with ".hlp".
#include <windows.h>

#include "platform/afx_wnd.h"

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  WCHAR helpFile[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, helpFile, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  WCHAR* dot = nullptr;
  for (WCHAR* c = helpFile; *c != 0; ++c) {
    if (*c == L'.') dot = c;
    if (*c == L'\\' || *c == L'/') dot = nullptr;
  }
  const std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - helpFile) : length;
  if (stem + 5 > MAX_PATH) return;
  lstrcpyW(helpFile + stem, L".hlp");
  ::WinHelpW(m_hWnd, helpFile, nCmd, dwData);
}
