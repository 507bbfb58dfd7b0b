// Starting Quillon.exe under Wine on the test's X server and reading what it carried out.
#include "wine_copy.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "harness/process/child_environment.h"
#include "harness/process/run_program.h"

namespace x11_test {
namespace {

// The device list of the setupapi double: the WMI-mapped utility device the library looks for.
constexpr const char* kDevices =
    "[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\PNP0C14\\QVN\nEnumerator=ACPI\n";
// The power button sleeps (POWER_ACTION 2) on mains and on battery.
constexpr const char* kPower = "[PowerButton]\nAC=2\nDC=2\n";
// WTS_CONNECTSTATE_CLASS: WTSActive, WTSDisconnected.
constexpr int kActiveState = 0;
constexpr int kDisconnectedState = 4;

// An unset variable and an empty one read the same; a std::string must not be built from a null
// pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A file that does not exist gives an empty string, which callers rely on: a copy that never
// suspended may leave no record. Binary mode keeps the bytes as written.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<WineSetup> WineSetupFromEnvironment() {
  // The order must follow the fields of `WineSetup`: all four are strings, so a swap would still
  // compile.
  WineSetup setup{Environment("QUILLON_WINE_PREFIX_SH"), Environment("QUILLON_WINE_PREFIX"),
                  Environment("QUILLON_WINE_EXE"), Environment("QUILLON_WINE_SIM_CTL")};
  // The program's path alone decides which build the tests run.
  if (setup.exe.empty()) return std::nullopt;
  return setup;
}

WineCopies::WineCopies(WineSetup setup, std::string display, std::string firmware)
    : m_setup(std::move(setup)), m_display(std::move(display)) {
  m_files.Write("firmware.txt", firmware);
}

// The folder depends on the prefix alone, so it outlasts this object and is shared by the copies
// of successive tests. `Start` therefore rewrites its settings each time.
std::filesystem::path WineCopies::Doubles() const {
  return std::filesystem::path(m_setup.prefix) / "drive_c/quillon-doubles";
}

// Runs the prefix script to its end and shows its output only on failure. `Start` launches the
// copy itself as a child process instead, since that has to keep running beside the test.
int WineCopies::Run(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{m_setup.script};
  argv.insert(argv.end(), args.begin(), args.end());
  const harness::ProgramResult result =
      harness::RunProgram(argv, {{"QUILLON_WINE_DISPLAY", m_display}});
  if (result.exitCode != 0) {
    std::fprintf(stderr, "%s", (result.out + result.err).c_str());
  }
  return result.exitCode;
}

std::unique_ptr<harness::ChildProcess> WineCopies::Start(Console console) {
  // A session of this display's own: windows of a session started on another display would
  // show there.
  if (!m_session) {
    if (Run({"session", m_setup.prefix, m_setup.simCtl,
             (m_files.Path() / "firmware.txt").string()}) != 0) {
      m_error = "the prefix's Wine session did not start with the driver";
      return nullptr;
    }
    // Set only after success, so a session that failed to start is tried again by the next
    // `Start`.
    m_session = true;
  }
  const std::filesystem::path doubles = Doubles();
  std::filesystem::create_directories(doubles);
  // The settings must be on disk before the copy starts. Each stream is a temporary, closed and
  // flushed at the end of its own statement.
  std::ofstream(doubles / "power.ini") << kPower;
  std::ofstream(doubles / "devices.ini") << kDevices;
  std::ofstream(doubles / "session.ini")
      << "[Console]\nConnectState="
      << (console == Console::kActive ? kActiveState : kDisconnectedState) << "\n";
  // Counts from 1 (relay-1, out-1), so one copy's trace never mixes with the next one's.
  const std::string number = std::to_string(++m_copies);
  CopyFiles files{m_files.Path() / ("relay-" + number), m_files.Path() / ("out-" + number)};
  auto copy = std::make_unique<harness::ChildProcess>(
      std::vector<std::string>{m_setup.script, "run", m_setup.prefix, m_setup.exe},
      harness::EnvironmentWith({{"QUILLON_WINE_DISPLAY", m_display},
                                {"QUILLON_WINE_STDERR", files.trace.string()},
                                {"QUILLON_WINE_STDOUT", files.out.string()},
                                {"WINEDEBUG", "+relay"}}),
      harness::ChildStreams{.out = harness::Stream::kPipe, .err = harness::Stream::kPipe});
  // The later readers find the files by process id. Should the system reuse an id, the new entry
  // replaces the old one and reading starts at byte 0.
  m_copyFiles[copy->Pid()] = files;
  return copy;
}

// Lists the suspends first and the ExitWindowsEx calls after them, whatever their order in time.
std::vector<std::string> WineCopies::ActionsOf(const harness::ChildProcess& copy, bool ended) {
  if (!ended) m_session = false;
  std::vector<std::string> actions;
  const std::filesystem::path record = Doubles() / "suspend.log";
  std::istringstream suspends(FileText(record));
  for (std::string line; std::getline(suspends, line);) {
    // getline leaves the carriage return of a Windows line ending in place, and the line would
    // then not equal the expected action.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) actions.push_back(line);
  }
  std::error_code ignored;
  // Removed so that the next copy is not credited with these suspends. The error code overload
  // keeps a failed removal from throwing.
  std::filesystem::remove(record, ignored);

  // The relay trace limited to user32.ExitWindowsEx (the prefix's RelayInclude) shows each call
  // with its arguments in hexadecimal.
  const std::string trace = FileText(m_copyFiles[copy.Pid()].trace);
  static const std::regex kCall(R"(Call user32\.ExitWindowsEx\(([0-9a-f]+),([0-9a-f]+)\))");
  for (std::sregex_iterator it(trace.begin(), trace.end(), kCall), end; it != end; ++it) {
    // Rewrites the call as the Linux build reports it: (0000000c,80020003) becomes
    // "ExitWindowsEx(12, 0x80020003)". Even the largest 64-bit values need only 55 characters,
    // which fits the buffer.
    const unsigned long flags = std::stoul((*it)[1].str(), nullptr, 16);
    const unsigned long reason = std::stoul((*it)[2].str(), nullptr, 16);
    char line[64];
    std::snprintf(line, sizeof line, "ExitWindowsEx(%lu, 0x%08lx)", flags, reason);
    actions.push_back(line);
    // It ended every process of the session, the driver's host with it.
    m_session = false;
  }
  return actions;
}

// Reads the whole file again and goes on from `outRead`. With "a\nb" it returns "a" and moves to
// byte 2; "b" follows in a later call, once its newline has been written.
std::vector<std::string> WineCopies::LinesSoFar(const harness::ChildProcess& copy) {
  CopyFiles& files = m_copyFiles[copy.Pid()];
  const std::string text = FileText(files.out);
  std::vector<std::string> lines;
  for (std::size_t end; (end = text.find('\n', files.outRead)) != std::string::npos;
       files.outRead = end + 1) {
    lines.push_back(text.substr(files.outRead, end - files.outRead));
  }
  return lines;
}

// Goes through the script's `run` as a copy does, so the tool acts in the same prefix and on the
// same display as the driver's session.
int WineCopies::SetDevice(const std::string& id, const std::string& value) const {
  return Run({"run", m_setup.prefix, m_setup.simCtl, "status", id, value});
}

}  // namespace x11_test
