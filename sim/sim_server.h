// The simulator's sockets and its one-threaded serving loop: device connections (one per open
// handle, the device wire of platform/device_wire.h), control connections (one command line each,
// see sim_control_command.h), and SIGTERM/SIGINT, all through one poll.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sim/sim_driver.h"
#include "sim/sim_log.h"

namespace sim {

struct ServerPaths {
  std::filesystem::path device;   // the device socket
  std::filesystem::path control;  // the control socket next to it
};

// The paths for a device name in a folder: <dir>/<name> and <dir>/<name>.control.
ServerPaths PathsFor(const std::filesystem::path& dir, const std::string& name);

class SimServer {
 public:
  // Creates the folder, then listens on both sockets. Refuses (empty, *error set) when a live
  // simulator answers on either path or a path is taken by something that is not a socket; a
  // socket that nobody listens on is left over from a simulator that died, and is removed.
  // SIGTERM and SIGINT must already be blocked in the calling thread.
  static std::unique_ptr<SimServer> Listen(const ServerPaths& paths, std::string* error);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Serves until a stop command or SIGTERM/SIGINT; removes both sockets before it returns.
  void Run(SimDriver& driver, RequestLog& log);

 private:
  SimServer(ServerPaths paths, int deviceFd, int controlFd, int signalFd);
  struct Loop;

  ServerPaths m_paths;
  int m_deviceFd;
  int m_controlFd;
  int m_signalFd;
};

}  // namespace sim
