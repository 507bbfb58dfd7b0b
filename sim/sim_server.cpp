// The simulator's serving loop: listening sockets, device and control connections, signals.
#include "sim/sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <optional>
#include <vector>

#include "platform/device_wire.h"
#include "sim/sim_control.h"

namespace sim {
namespace {

namespace wire = platform::devicewire;

// A control line carries at most an evaluation output of 64 KiB in hexadecimal.
constexpr std::size_t kMaxControlLine = 200 * 1024;
// A peer that does not read its answer for this long is dropped rather than stalling the loop.
constexpr int kSendTimeoutSeconds = 2;

// Refuses a path that does not fit instead of cutting it, since a cut path would name a different
// file.
std::optional<sockaddr_un> AddressOf(const std::filesystem::path& path, std::string* error) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string text = path.string();
  // The terminating null needs room too: with Linux's 108-byte sun_path, 107 bytes pass and 108 do
  // not. The copy of size() + 1 bytes below relies on this.
  if (text.size() >= sizeof address.sun_path) {
    *error = "socket path too long (at most " + std::to_string(sizeof address.sun_path - 1) +
             " bytes): " + text;
    return std::nullopt;
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// True when something accepts connections at the address.
bool SomeoneListens(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A socket file whose listener is gone refuses the connection, so success means a process still
  // listens there. The probe sends nothing.
  bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return live;
}

// Checks that the path is free or holds a dead simulator's socket; false with *error otherwise.
bool PathUsable(const std::filesystem::path& path, const sockaddr_un& address, std::string* error) {
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link counts as something other than a socket
  // and is refused, even if it leads to one.
  if (lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISSOCK(st.st_mode)) {
    *error = path.string() + " exists and is not a socket";
    return false;
  }
  if (SomeoneListens(address)) {
    *error = "another simulator already serves " + path.string();
    return false;
  }
  return true;
}

int ListenAt(const std::filesystem::path& path, const sockaddr_un& address, std::string* error) {
  // A socket nobody listens on is left over from a simulator that died.
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The calls stop at the first failure, so errno still belongs to that call when the message is
  // built. The descriptor is closed afterwards because close may change errno.
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 16) != 0) {
    *error = "cannot listen at " + path.string() + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

std::string Hex32(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", v);
  return text;
}

}  // namespace

// Both sockets lie in the same directory, which is why Listen creates only the device path's
// parent.
ServerPaths PathsFor(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path device = dir / name;
  std::filesystem::path control = dir / (name + std::string(wire::kControlSuffix));
  return ServerPaths{device, control};
}

std::unique_ptr<SimServer> SimServer::Listen(const ServerPaths& paths, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(paths.device.parent_path(), ec);
  if (ec) {
    *error = "cannot create " + paths.device.parent_path().string() + ": " + ec.message();
    return nullptr;
  }
  std::optional<sockaddr_un> device = AddressOf(paths.device, error);
  // Skipped when the device path already failed, so *error keeps the first message.
  std::optional<sockaddr_un> control = device ? AddressOf(paths.control, error) : std::nullopt;
  if (!device || !control) return nullptr;
  // Both paths are judged before ListenAt unlinks either, so a refusal leaves the existing files
  // in place.
  if (!PathUsable(paths.device, *device, error) || !PathUsable(paths.control, *control, error)) {
    return nullptr;
  }

  // A signalfd receives only signals that are blocked, and nothing here blocks them. SIGTERM and
  // SIGINT must already be blocked by the caller, or their default action ends the process before
  // Finish can remove the sockets.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd < 0) {
    *error = std::string("signalfd: ") + std::strerror(errno);
    return nullptr;
  }
  int deviceFd = ListenAt(paths.device, *device, error);
  int controlFd = deviceFd < 0 ? -1 : ListenAt(paths.control, *control, error);
  // Covers both failures, since controlFd is also -1 when the device socket failed. A device
  // socket already listening is closed and its file removed, so no half-started server stays
  // reachable.
  if (controlFd < 0) {
    if (deviceFd >= 0) {
      close(deviceFd);
      unlink(paths.device.c_str());
    }
    close(signalFd);
    return nullptr;
  }
  // From here the SimServer owns the three descriptors and its destructor closes them.
  return std::unique_ptr<SimServer>(new SimServer(paths, deviceFd, controlFd, signalFd));
}

SimServer::SimServer(ServerPaths paths, int deviceFd, int controlFd, int signalFd)
    : m_paths(std::move(paths)),
      m_deviceFd(deviceFd),
      m_controlFd(controlFd),
      m_signalFd(signalFd) {}

// Closes descriptors only; the socket files are removed by Finish at the end of Run. Files left
// without a listener are accepted by PathUsable at the next start.
SimServer::~SimServer() {
  for (int fd : {m_deviceFd, m_controlFd, m_signalFd}) {
    if (fd >= 0) close(fd);
  }
}

// The state of one Run: the open connections and what they wait for.
struct SimServer::Loop {
  struct DeviceConnection {
    int fd;
    unsigned id;
    std::vector<unsigned char> pending;  // bytes of requests not yet complete
  };
  struct ControlConnection {
    int fd;
    std::string pending;
    bool waitsForIdle = false;
  };

  SimServer& server;
  SimDriver& driver;
  RequestLog& log;
  // Lists, so that Serve can erase one connection while it walks the others.
  std::list<DeviceConnection> devices;
  std::list<ControlConnection> controls;
  unsigned nextId = 1;
  bool stopping = false;
  // The connection that asked to stop, held outside controls so that Finish can answer it last.
  std::optional<int> stopReplyFd;

  void AcceptDevices() {
    for (;;) {
      // The listening socket is non-blocking, so this drains the queue and ends when it is empty.
      // The accepted socket does not inherit that mode; its sends block, which is what gives the
      // send timeout its effect.
      int fd = accept4(server.m_deviceFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      timeval timeout{kSendTimeoutSeconds, 0};
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      devices.push_back(DeviceConnection{fd, nextId++, {}});
      log.Line("open #" + std::to_string(devices.back().id));
    }
  }

  void AcceptControls() {
    for (;;) {
      int fd = accept4(server.m_controlFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      timeval timeout{kSendTimeoutSeconds, 0};
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      controls.push_back(ControlConnection{fd, {}});
    }
  }

  // Reads what the connection sent and answers every complete request; false when the
  // connection is over (closed, lost or broken).
  bool ServeDevice(DeviceConnection& c) {
    unsigned char chunk[16 * 1024];
    ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) return true;
    // Zero means that the peer ended the stream without a close request, so this is logged as
    // lost, not closed.
    if (n <= 0) {
      log.Line("lost #" + std::to_string(c.id));
      return false;
    }
    c.pending.insert(c.pending.end(), chunk, chunk + n);
    const std::string tag = "#" + std::to_string(c.id);
    // Counts the bytes of answered requests. pending is not changed inside the loop, so the input
    // span into it stays valid through Handle.
    std::size_t used = 0;
    while (c.pending.size() - used >= wire::kRequestHeaderSize) {
      wire::RequestHeader h = wire::DecodeRequestHeader(c.pending.data() + used);
      if (h.code == wire::kCloseCode && h.inSize == 0) {
        log.Line("close " + tag);
        return false;
      }
      // Checked before waiting for the input bytes, so an oversized length ends the connection
      // instead of making pending grow towards it.
      if (h.inSize > wire::kMaxBytes || h.outSize > wire::kMaxBytes) {
        log.Line(tag + " broken request: code=" + Hex32(h.code) +
                 " in=" + std::to_string(h.inSize) + " out=" + std::to_string(h.outSize));
        return false;
      }
      // The rest of this request has not arrived; its bytes stay in pending for the next recv.
      if (c.pending.size() - used < wire::kRequestHeaderSize + h.inSize) break;
      std::span<const unsigned char> input(c.pending.data() + used + wire::kRequestHeaderSize,
                                           h.inSize);
      log.Line(tag + " request code=" + Hex32(h.code) + " in=" + std::to_string(h.inSize) +
               " out=" + std::to_string(h.outSize) + ": " + HexBytes(input));
      DriverAnswer answer = driver.Handle(h.code, input, h.outSize);
      if (answer.data.size() > h.outSize) answer.data.resize(h.outSize);
      // A failed request is sent with its error and no output bytes.
      if (answer.error != 0) answer.data.clear();
      log.Line(tag + " answer error=" + std::to_string(answer.error) +
               " returned=" + std::to_string(answer.data.size()) + ": " + HexBytes(answer.data));
      used += wire::kRequestHeaderSize + h.inSize;

      std::vector<unsigned char> bytes(wire::kAnswerHeaderSize + answer.data.size());
      wire::EncodeAnswerHeader(
          wire::AnswerHeader{answer.error, static_cast<std::uint32_t>(answer.data.size())},
          bytes.data());
      if (!answer.data.empty()) {
        std::memcpy(bytes.data() + wire::kAnswerHeaderSize, answer.data.data(), answer.data.size());
      }
      // Each answer is sent before the next request is taken up, so answers keep the order of the
      // requests.
      if (!wire::SendAll(c.fd, bytes.data(), bytes.size())) {
        log.Line("lost " + tag);
        return false;
      }
    }
    c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
  }

  // The result of the send is ignored because the connection is closed after the reply in every
  // case.
  static void Reply(int fd, const std::string& text) {
    std::string line = text + "\n";
    wire::SendAll(fd, reinterpret_cast<const unsigned char*>(line.data()), line.size());
  }

  // Reads the connection's command line and carries it out; false when the connection is done.
  bool ServeControl(ControlConnection& c) {
    char chunk[4096];
    ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    c.pending.append(chunk, static_cast<std::size_t>(n));
    std::size_t end = c.pending.find('\n');
    if (end == std::string::npos) {
      // The limit applies while no newline has come. The largest eval-next fits: 65536 bytes as
      // two digits and a space are 196608 characters, under 204800.
      if (c.pending.size() <= kMaxControlLine) return true;
      Reply(c.fd, "error: command line too long");
      return false;
    }
    // One command per connection: except for a waiting idle, the connection ends after this line
    // and anything behind it is dropped.
    std::string line = c.pending.substr(0, end);
    ControlResult result = ApplyControlCommand(line, driver);
    switch (result.kind) {
      case ControlKind::kIdle:
        // Keeps the connection open without a reply; AnswerIdleWaiters answers and closes it.
        c.waitsForIdle = true;
        return true;
      case ControlKind::kStop:
        log.Line("control: stop");
        stopping = true;
        stopReplyFd = c.fd;
        // With -1 here Serve erases the entry without closing the descriptor, which now belongs to
        // stopReplyFd.
        c.fd = -1;  // answered once the sockets are gone
        return false;
      case ControlKind::kApplied:
      case ControlKind::kBad:
        log.Line("control: " + line + " -> " + result.reply);
        Reply(c.fd, result.reply);
        return false;
    }
    return false;
  }

  // Answers idle waiters once every device connection, including those still queued on the
  // listening socket, has been served to its end.
  void AnswerIdleWaiters() {
    bool anyWaiter = false;
    for (const ControlConnection& c : controls) anyWaiter = anyWaiter || c.waitsForIdle;
    if (!anyWaiter) return;
    // A client may have connected without being accepted yet. Taking the queue in first keeps "ok"
    // from being sent while such a connection waits.
    AcceptDevices();
    if (!devices.empty()) return;
    for (auto it = controls.begin(); it != controls.end();) {
      if (it->waitsForIdle) {
        Reply(it->fd, "ok");
        close(it->fd);
        it = controls.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool SignalArrived() {
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so a wakeup without a signal to read returns false and
    // serving goes on.
    if (read(server.m_signalFd, &info, sizeof info) != sizeof info) return false;
    log.Line("stop (signal " + std::to_string(info.ssi_signo) + ")");
    return true;
  }

  // Runs one poll round at a time in a single thread, so requests and commands never overlap and
  // the driver needs no lock. It returns on a signal, a stop command or a failed poll, and Run
  // then calls Finish.
  void Serve() {
    while (!stopping) {
      std::vector<pollfd> fds;
      fds.push_back({server.m_deviceFd, POLLIN, 0});
      fds.push_back({server.m_controlFd, POLLIN, 0});
      fds.push_back({server.m_signalFd, POLLIN, 0});
      for (const DeviceConnection& c : devices) fds.push_back({c.fd, POLLIN, 0});
      for (const ControlConnection& c : controls) fds.push_back({c.fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) {
        if (errno == EINTR) continue;
        log.Line(std::string("stop (poll failed: ") + std::strerror(errno) + ")");
        return;
      }
      // A signal is looked at first and ends the loop, leaving the round's other events unserved.
      if (fds[2].revents != 0 && SignalArrived()) return;
      // The first three entries are the fixed descriptors; devices and then controls follow in
      // list order. i advances once per connection, erased or kept, so it stays in step with the
      // lists.
      std::size_t i = 3;
      for (auto it = devices.begin(); it != devices.end(); ++i) {
        // Any event counts, not just POLLIN, so a hangup or error also reaches recv, which reports
        // the end.
        if (fds[i].revents != 0 && !ServeDevice(*it)) {
          close(it->fd);
          it = devices.erase(it);
        } else {
          ++it;
        }
      }
      // Devices were served first, so a request and a command arriving in the same round are
      // handled in that order. A stop ends this walk and leaves the remaining controls to Finish.
      for (auto it = controls.begin(); it != controls.end() && !stopping; ++i) {
        if (fds[i].revents != 0 && !ServeControl(*it)) {
          if (it->fd >= 0) close(it->fd);
          it = controls.erase(it);
        } else {
          ++it;
        }
      }
      if (stopping) return;
      // New connections are added only after both walks, because they have no entry in this
      // round's fds.
      if (fds[0].revents != 0) AcceptDevices();
      if (fds[1].revents != 0) AcceptControls();
      AnswerIdleWaiters();
    }
  }

  // Unlinks the paths first so that no new client can connect, then drops the open connections.
  // Idle waiters are closed without an answer.
  void Finish() {
    unlink(server.m_paths.device.c_str());
    unlink(server.m_paths.control.c_str());
    for (DeviceConnection& c : devices) {
      log.Line("lost #" + std::to_string(c.id) + " (simulator stopping)");
      close(c.fd);
    }
    for (ControlConnection& c : controls) close(c.fd);
    devices.clear();
    controls.clear();
    log.Line("stopped");
    // Sent last, so a client that reads "ok" finds the socket files gone and the log finished.
    // After a signal or a failed poll there is nobody to answer.
    if (stopReplyFd) {
      Reply(*stopReplyFd, "ok");
      close(*stopReplyFd);
    }
  }
};

void SimServer::Run(SimDriver& driver, RequestLog& log) {
  // The values follow the order of Loop's members, so a member added or moved there must be
  // matched here.
  Loop loop{*this, driver, log, {}, {}, 1, false, std::nullopt};
  loop.Serve();
  loop.Finish();
}

}  // namespace sim
