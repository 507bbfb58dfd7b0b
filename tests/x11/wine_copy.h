// The Windows build's Quillon.exe as the copy the X tests start, when the environment names it
// (QUILLON_WINE_EXE, with QUILLON_WINE_PREFIX_SH, QUILLON_WINE_PREFIX and QUILLON_WINE_SIM_CTL):
// it runs under Wine in the tests' own prefix (wine_prefix.sh run), drawing on the test's X
// server, with the doubles of powrprof, wtsapi32 and setupapi answering from the files written
// here and the control driver qvnacpi.sys serving the test's firmware. What a copy carried out is
// read from outside: ExitWindowsEx from Wine's relay trace of the copy, SetSuspendState from the
// powrprof double's record. Nothing here ever runs a Windows program outside that prefix.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/machine/sim_instance.h"
#include "harness/process/child_process.h"

namespace x11_test {

struct WineSetup {
  std::string script;  // windows/prefix/wine_prefix.sh
  std::string prefix;
  std::string exe;     // Quillon.exe
  std::string simCtl;  // acpi_sim_ctl.exe
};

// The setup the environment names; none when the tests run the Linux build.
std::optional<WineSetup> WineSetupFromEnvironment();

// The console's state as the copy reads it.
enum class Console { kActive, kInactive };

class WineCopies {
 public:
  // Copies on `display`, the driver serving `firmware` (acpi_sim's format).
  WineCopies(WineSetup setup, std::string display, std::string firmware);

  // Starts a copy; the prefix's Wine session starts first on this test's display, the driver in
  // it, when none runs there yet or the last one ended (Wine's ExitWindowsEx ends the session).
  // Null when the session could not start; the reason in `Error()`.
  std::unique_ptr<harness::ChildProcess> Start(Console console = Console::kActive);
  const std::string& Error() const { return m_error; }

  // What a copy carried out, as the Linux build reports it: "ExitWindowsEx(12, 0x80020003)",
  // "SetSuspendState(0, 0, 0)". A copy that has not `ended` is left to its session, which the
  // next copy's start ends.
  std::vector<std::string> ActionsOf(const harness::ChildProcess& copy, bool ended);

  // The complete lines the copy wrote on its standard output since the last call.
  std::vector<std::string> LinesSoFar(const harness::ChildProcess& copy);

  // acpi_sim_ctl.exe's `status ID VALUE` to the running driver; its exit code.
  int SetDevice(const std::string& id, const std::string& value) const;

 private:
  int Run(const std::vector<std::string>& args) const;
  std::filesystem::path Doubles() const;

  WineSetup m_setup;
  std::string m_display;
  harness::TempDir m_files;  // the firmware, each copy's relay trace and standard output
  bool m_session = false;
  std::string m_error;
  int m_copies = 0;
  struct CopyFiles {
    std::filesystem::path trace;
    std::filesystem::path out;
    std::size_t outRead = 0;  // bytes of `out` that LinesSoFar has handed over
  };
  std::map<pid_t, CopyFiles> m_copyFiles;
};

}  // namespace x11_test
