// MFC stand-in: the process entry of a framework program. Kept apart from the rest of the
// framework (its own CMake object library) so that test programs with their own main never link
// it. The programs take no command-line arguments; an empty command line is passed on.
#include <signal.h>

#include "platform/afx_app.h"
#include "platform/kernel_resources.h"
#include "platform/user_window.h"

int main() {
  // A program on the platform gets an error from a write to a pipe whose reader has gone, never
  // a signal that ends it (`quillon | head -n1`). Programs the host starts get the default back.
  ::signal(SIGPIPE, SIG_IGN);
  static WCHAR emptyCommandLine[1] = {0};
  return AfxWinMain(platform::ProgramModuleHandle(), nullptr, emptyCommandLine, SW_SHOWNORMAL);
}
