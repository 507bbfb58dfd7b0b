// MFC stand-in: the process entry of a framework program. Kept apart from the rest of the
// framework (its own CMake object library) so that test programs with their own main never link
// it. The programs take no command-line arguments; an empty command line is passed on.
#include "platform/afx_app.h"
#include "platform/kernel_resources.h"
#include "platform/user_window.h"

int main() {
  static WCHAR emptyCommandLine[1] = {0};
  return AfxWinMain(platform::ProgramModuleHandle(), nullptr, emptyCommandLine, SW_SHOWNORMAL);
}
