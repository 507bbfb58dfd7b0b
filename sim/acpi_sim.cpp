// acpi_sim: stands in for the vendor's ACPI control driver on a machine without it. Serves the
// device socket that the Linux host opens for "\\.\NAME", answers the driver's two requests from
// a firmware file, logs every request, and takes commands while it runs.
//
//   acpi_sim start --config FILE --log FILE   serve in the background; returns once listening
//   acpi_sim run   --config FILE --log FILE   serve in the foreground
//   acpi_sim status ID VALUE | fail-next ERROR | short-next 2|8 | eval-next COUNT [HEX...]
//          | idle | stop                      tell the running simulator
//                                             (see sim_control_command.h)
//
// Every subcommand takes --dir DIR (default: $PLATFORM_DEVICE_DIR, else
// $PLATFORM_ROOT/run/platform/devices) and --name NAME (default QVNACPI).
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_wire.h"
#include "sim/sim_config.h"
#include "sim/sim_driver.h"
#include "sim/sim_log.h"
#include "sim/sim_server.h"

namespace {

namespace wire = platform::devicewire;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
  std::string command;
  std::vector<std::string> args;
  std::string config;
  std::string log;
  std::filesystem::path dir;
  std::string name = "QVNACPI";
};

void Usage() {
  std::fprintf(
      stderr,
      "usage: acpi_sim start|run --config FILE --log FILE [--dir DIR] [--name NAME]\n"
      "       acpi_sim status ID VALUE | fail-next ERROR | short-next 2|8 |\n"
      "                eval-next COUNT [HEX...] | idle | stop  [--dir DIR] [--name NAME]\n");
}

std::filesystem::path DefaultDir() {
  const char* root = std::getenv("PLATFORM_ROOT");
  return wire::DeviceSocketDir((root != nullptr && *root != '\0') ? root : "/");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  Options o;
  o.command = argv[1];
  o.dir = DefaultDir();
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--config" && hasValue) {
      o.config = argv[++i];
    } else if (a == "--log" && hasValue) {
      o.log = argv[++i];
    } else if (a == "--dir" && hasValue) {
      o.dir = argv[++i];
    } else if (a == "--name" && hasValue) {
      o.name = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return std::nullopt;
    } else {
      o.args.push_back(a);
    }
  }
  if (!wire::IsValidDeviceName(o.name)) {
    std::fprintf(stderr, "acpi_sim: a device name is letters, digits and _: %s\n", o.name.c_str());
    return std::nullopt;
  }
  std::error_code ec;
  o.dir = std::filesystem::absolute(o.dir, ec);
  return o;
}

bool WriteText(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Loads the firmware, opens the log and listens; then tells readyFd "ready" (or the reason it
// cannot serve) and serves until stopped. In the background, the standard streams are let go
// once the sockets listen, so that whoever started it is not held by them.
int Serve(const Options& o, int readyFd, bool background) {
  // Signals arrive through the server's poll; a vanished peer must not kill the simulator.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGHUP, SIG_IGN);

  auto refuse = [&](const std::string& why) {
    WriteText(readyFd, "acpi_sim: " + why + "\n");
    return kExitFailure;
  };
  std::string error;
  std::optional<sim::FirmwareConfig> firmware = sim::LoadFirmwareConfig(o.config, &error);
  if (!firmware) return refuse(error);
  int logFd = open(o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0) return refuse(o.log + ": " + std::strerror(errno));
  sim::ServerPaths paths = sim::PathsFor(o.dir, o.name);
  std::unique_ptr<sim::SimServer> server = sim::SimServer::Listen(paths, &error);
  if (!server) {
    close(logFd);
    return refuse(error);
  }

  sim::RequestLog log(logFd);
  log.Line("start " + o.name + " at " + paths.device.string() + " (pid " +
           std::to_string(getpid()) + ")");
  if (background) {
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      close(devNull);
    }
    if (chdir("/") != 0) {
      // Staying in the starting folder only keeps it busy; serving goes on.
    }
    WriteText(readyFd, "ready\n");
    close(readyFd);
  } else {
    WriteText(readyFd, "acpi_sim: serving " + paths.device.string() + "\n");
  }
  sim::SimDriver driver(std::move(*firmware));
  server->Run(driver, log);
  close(logFd);
  return 0;
}

// Forks the server, waits until it listens or gives up, and reports which.
int Start(const Options& o) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    std::perror("acpi_sim: pipe");
    return kExitFailure;
  }
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("acpi_sim: fork");
    return kExitFailure;
  }
  if (pid == 0) {
    close(ready[0]);
    setsid();
    // Keep no descriptor of the starter's but the standard streams and the ready pipe.
    int readyFd = ready[1] == 3 ? 3 : dup3(ready[1], 3, O_CLOEXEC);
    if (readyFd != 3) _exit(kExitFailure);
    close_range(4, ~0U, 0);
    _exit(Serve(o, readyFd, true));
  }
  close(ready[1]);
  std::string said;
  char chunk[512];
  for (;;) {
    ssize_t n = read(ready[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  close(ready[0]);
  if (said == "ready\n") {
    std::printf("acpi_sim: serving %s (pid %d)\n", sim::PathsFor(o.dir, o.name).device.c_str(),
                static_cast<int>(pid));
    return 0;
  }
  std::fputs(said.empty() ? "acpi_sim: the simulator ended before it listened\n" : said.c_str(),
             stderr);
  return kExitFailure;
}

// Sends one command line to the running simulator and waits for its answer.
int Tell(const Options& o, const std::string& line) {
  std::filesystem::path path = sim::PathsFor(o.dir, o.name).control;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.string().size() >= sizeof address.sun_path) {
    std::fprintf(stderr, "acpi_sim: socket path too long: %s\n", path.c_str());
    return kExitFailure;
  }
  std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    std::fprintf(stderr, "acpi_sim: no simulator answers at %s\n", path.c_str());
    if (fd >= 0) close(fd);
    return kExitFailure;
  }
  std::string request = line + "\n";
  std::string reply;
  bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
              static_cast<ssize_t>(request.size());
  char chunk[512];
  while (sent) {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  if (reply == "ok\n") return 0;
  std::fprintf(stderr, "acpi_sim: %s\n",
               reply.empty() ? "the simulator ended without an answer" : reply.c_str());
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> o = ParseOptions(argc, argv);
  if (!o) {
    Usage();
    return kExitUsage;
  }
  if (o->command == "start" || o->command == "run") {
    if (o->config.empty() || o->log.empty() || !o->args.empty()) {
      Usage();
      return kExitUsage;
    }
    if (o->command == "start") return Start(*o);
    return Serve(*o, STDERR_FILENO, false);
  }
  static const std::vector<std::string> kCommands = {"status",    "fail-next", "short-next",
                                                     "eval-next", "idle",      "stop"};
  for (const std::string& command : kCommands) {
    if (o->command != command) continue;
    std::string line = command;
    for (const std::string& a : o->args) line += " " + a;
    return Tell(*o, line);
  }
  Usage();
  return kExitUsage;
}
