// Starting Weston headless with XWayland: its log names the X display once it listens there;
// the first X client starts XWayland, and the wait ends when Weston's window manager owns
// WM_S<screen>.
#include "harness/x/weston_server.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "harness/process/child_environment.h"
#include "harness/x/x_connection.h"

namespace harness {
namespace {

constexpr char kListening[] = "xserver listening on display ";

}  // namespace

WestonServer::WestonServer(const WestonOptions& options) {
  if (FindInPath("weston").empty()) {
    m_error = "weston is not installed";
    return;
  }
  // Weston binds XWayland's sockets in the X11 socket folder, which only an X server running
  // as root would otherwise have made.
  ::mkdir("/tmp/.X11-unix", 01777);
  std::string folder = (std::filesystem::temp_directory_path() / "weston-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    m_error = "no runtime folder";
    return;
  }
  m_runtime = folder;
  m_weston = std::make_unique<ChildProcess>(
      std::vector<std::string>{"weston", "--backend=headless-backend.so", "--xwayland",
                               "--socket=wayland-test", "--idle-time=0",
                               "--width=" + std::to_string(options.width),
                               "--height=" + std::to_string(options.height)},
      EnvironmentWith({{"XDG_RUNTIME_DIR", m_runtime}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}}),
      ChildStreams{.out = Stream::kDiscard, .err = Stream::kPipe});
  const auto deadline = Clock::now() + options.startDeadline;
  if (!m_weston->Started() || !m_weston->WaitForError(kListening, 1, deadline)) {
    m_error = "weston did not start its X server: " + m_weston->Err();
    return;
  }
  const std::string& log = m_weston->Err();
  const auto at = log.find(kListening) + sizeof kListening - 1;
  const std::string display = log.substr(at, log.find('\n', at) - at);
  // The first client starts XWayland; Weston's window manager then takes the screen.
  const XConnection x(display);
  if (x.Get() == nullptr) {
    m_error = "weston's X server " + display + " did not answer";
    return;
  }
  const Atom selection = x.Intern(("WM_S" + std::to_string(DefaultScreen(x.Get()))).c_str());
  XSelectInput(x.Get(), x.Root(), SubstructureNotifyMask);
  if (!x.WaitUntil([&] { return XGetSelectionOwner(x.Get(), selection) != None; }, deadline)) {
    m_error = "weston's window manager did not take the screen";
    return;
  }
  m_display = display;
}

WestonServer::~WestonServer() {
  if (m_weston) m_weston->Stop(SIGTERM);
  if (!m_runtime.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_runtime, ignored);
  }
}

}  // namespace harness
