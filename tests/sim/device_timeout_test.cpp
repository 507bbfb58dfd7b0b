// The Linux host's device files against a process at the socket that never answers: a peer that
// accepts and stays silent, one that listens and never accepts, and a simulator that is stopped
// and continued. Every connect and request is bounded; the tests wait on the call itself with a
// generous deadline and assert only that it returned and how it failed, never how long it took.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "harness/machine/sim_instance.h"
#include "harness/process/scoped_env.h"
#include "linux/host.h"
#include "platform/device_wire.h"

namespace platform {
namespace {

namespace wire = devicewire;

// Far beyond the device bound: reached only when the call does not return by itself.
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr DWORD kIoctlWmiCall = 0x0022240C;
// "DSTS", 4 argument bytes, device 0x00120031: the Snapwake status query.
constexpr BYTE kStatusQuery[] = {0x44, 0x53, 0x54, 0x53, 4, 0, 0, 0, 0x31, 0, 0x12, 0};

// Runs `call` on its own thread and waits for it until kDeadline. When it has not returned by
// then, the test fails and `release` makes the call return (so the thread can be joined).
template <typename T>
T ReturnsInTime(std::function<T()> call, const std::function<void()>& release) {
  std::packaged_task<T()> task(std::move(call));
  std::future<T> result = task.get_future();
  std::thread worker(std::move(task));
  if (result.wait_for(kDeadline) != std::future_status::ready) {
    ADD_FAILURE() << "the call did not return";
    release();
  }
  worker.join();
  return result.get();
}

class ScopedDeviceDir {
 public:
  explicit ScopedDeviceDir(const std::filesystem::path& dir) {
    setenv("PLATFORM_DEVICE_DIR", dir.c_str(), 1);
  }
  ~ScopedDeviceDir() { unsetenv("PLATFORM_DEVICE_DIR"); }
};

sockaddr_un AddressOf(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

int ListenAt(const std::filesystem::path& path, int backlog) {
  sockaddr_un address = AddressOf(path);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(listen(fd, backlog), 0);
  return fd;
}

struct Outcome {
  bool ok = false;
  DWORD error = 0;
};

Outcome Request(DeviceEndpoint& device) {
  BYTE out[4] = {};
  DWORD returned = 0;
  Outcome o;
  o.ok = device.Control(kIoctlWmiCall, kStatusQuery, sizeof kStatusQuery, out, sizeof out,
                        &returned, &o.error);
  return o;
}

class DeviceTimeout : public ::testing::Test {
 protected:
  std::unique_ptr<DeviceEndpoint> Open(DWORD* error) {
    *error = 0;
    return m_host.OpenDevice(u"QVNACPI", error);
  }
  std::filesystem::path SocketPath() const { return m_dir.Path() / "QVNACPI"; }

  harness::TempDir m_dir;
  ScopedDeviceDir m_env{m_dir.Path()};
  LinuxHost m_host;
};

TEST(DeviceBound, IsTheSettingsWholeMillisecondsFromOneToADayElse250) {
  const struct {
    const char* setting;  // null: not set
    long ms;
  } cases[] = {
      {nullptr, 250}, {"1000", 1000},    {"1", 1},     {"86400000", 86400000},
      {"0", 250},     {"86400001", 250}, {"-5", 250},  {"", 250},
      {"12ms", 250},  {" 40", 250},      {"2.5", 250}, {"99999999999999999999", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "not set");
    harness::ScopedEnv setting("PLATFORM_DEVICE_TIMEOUT_MS", c.setting);
    EXPECT_EQ(DeviceBound(), std::chrono::milliseconds(c.ms));
  }
}

TEST_F(DeviceTimeout, ARequestToAPeerThatNeverAnswersTimesOutAndDropsTheConnection) {
  // One peer accepts and reads but never answers; the other listens and never accepts (its
  // connection waits in the backlog, so the connect itself succeeds).
  for (bool accepts : {true, false}) {
    SCOPED_TRACE(accepts ? "accepts" : "never accepts");
    std::filesystem::remove(SocketPath());
    int listener = ListenAt(SocketPath(), 4);
    DWORD error;
    auto device = Open(&error);
    ASSERT_NE(device, nullptr);
    int peer = accepts ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;

    Outcome first = ReturnsInTime<Outcome>([&] { return Request(*device); },
                                           [&] { shutdown(accepts ? peer : listener, SHUT_RDWR); });
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.error, ERROR_SEM_TIMEOUT);

    if (accepts) {
      // The peer sees the request, then the connection's end: no close message follows.
      unsigned char request[wire::kRequestHeaderSize + sizeof kStatusQuery];
      EXPECT_EQ(recv(peer, request, sizeof request, MSG_WAITALL),
                static_cast<ssize_t>(sizeof request));
      unsigned char more;
      EXPECT_EQ(recv(peer, &more, 1, 0), 0);
    }
    // Later requests on the handle fail at once, without waiting for the bound again.
    Outcome later = Request(*device);
    EXPECT_FALSE(later.ok);
    EXPECT_EQ(later.error, ERROR_GEN_FAILURE);
    device.reset();
    if (peer >= 0) close(peer);
    close(listener);
  }
}

TEST_F(DeviceTimeout, AnOpenWhileTheListenersBacklogIsFullTimesOut) {
  // A backlog of 0 holds one waiting connection; the filler takes it.
  int listener = ListenAt(SocketPath(), 0);
  int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address = AddressOf(SocketPath());
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  DWORD error = 0;
  bool opened = ReturnsInTime<bool>([&] { return Open(&error) != nullptr; },
                                    [&] { shutdown(listener, SHUT_RDWR); });
  EXPECT_FALSE(opened);
  EXPECT_EQ(error, ERROR_SEM_TIMEOUT);
  close(filler);
  close(listener);
}

TEST(DeviceTimeoutSim, AStoppedSimulatorTimesOutAndServesAgainOnceContinued) {
  harness::SimInstance sim;
  ASSERT_EQ(sim.Started().exitCode, 0) << sim.Started().err;
  const pid_t pid = sim.Pid();
  ASSERT_GT(pid, 0) << sim.Started().out;
  ScopedDeviceDir env(sim.DeviceDir());
  LinuxHost host;

  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  DWORD error = 0;
  auto stalled = host.OpenDevice(u"QVNACPI", &error);
  if (stalled != nullptr) {
    Outcome o =
        ReturnsInTime<Outcome>([&] { return Request(*stalled); }, [&] { kill(pid, SIGCONT); });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, ERROR_SEM_TIMEOUT);
  } else {
    EXPECT_EQ(error, ERROR_SEM_TIMEOUT);
  }
  stalled.reset();
  ASSERT_EQ(kill(pid, SIGCONT), 0);

  auto device = host.OpenDevice(u"QVNACPI", &error);
  ASSERT_NE(device, nullptr) << error;
  Outcome o = ReturnsInTime<Outcome>([&] { return Request(*device); }, [] {});
  EXPECT_TRUE(o.ok) << o.error;
}

}  // namespace
}  // namespace platform
