// A fake service's connection and its serving thread: it processes the bus, runs posted work,
// and waits on the connection and a wake pipe (posted work, or the end).
#include "harness/bus/fake_service.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace harness {
namespace {

// Gives a fake service its bus connection and a thread to answer on. Connect opens the connection,
// the owner adds its objects, and Serve takes the name and starts the thread; after that the
// connection belongs to the thread until the destructor joins it. Other threads hand work over
// with Post, which wakes Loop through the pipe, and m_lock guards the queue, its counters and
// m_stopping.
std::string Failed(const char* what, int r) {
  return std::string(what) + ": " + std::strerror(-r);
}

}  // namespace

std::string FakeService::Connect(const std::string& busAddress) {
  int r = sd_bus_new(&m_bus);
  if (r < 0) {
    m_bus = nullptr;
    return Failed("sd_bus_new", r);
  }
  if ((r = sd_bus_set_address(m_bus, busAddress.c_str())) < 0 ||
      (r = sd_bus_set_bus_client(m_bus, 1)) < 0 || (r = sd_bus_start(m_bus)) < 0) {
    return Failed("connecting", r);
  }
  return {};
}

std::string FakeService::Serve(const char* name) {
  // Returns once the bus has given the name: the service is there from now on.
  if (int r = sd_bus_request_name(m_bus, name, 0); r < 0) return Failed("owning the name", r);
  if (pipe2(m_wake, O_CLOEXEC) != 0) return Failed("pipe", -errno);
  m_thread = std::thread([this] { Run(); });
  return {};
}

FakeService::~FakeService() {
  if (m_thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_stopping = true;
    }
    (void)!write(m_wake[1], "x", 1);
    m_thread.join();
  }
  for (int fd : m_wake) {
    if (fd >= 0) close(fd);
  }
  if (m_bus != nullptr) sd_bus_flush_close_unref(m_bus);
}

// Returns without running the work when the thread was never started. It must not be called on the
// service's own thread, which would wait for itself.
void FakeService::Post(std::function<void(sd_bus*)> work) {
  if (!m_thread.joinable()) return;
  std::unique_lock<std::mutex> hold(m_lock);
  m_posted.push_back(std::move(work));
  // Work runs in queue order, so the third post gets ticket 3 and is done once m_ranCount reaches
  // 3.
  const unsigned ticket = ++m_postedCount;
  (void)!write(m_wake[1], "x", 1);
  m_ran.wait(hold, [&] { return m_ranCount >= ticket || m_stopping; });
}

void FakeService::RunPosted() {
  std::unique_lock<std::mutex> hold(m_lock);
  while (!m_posted.empty()) {
    std::function<void(sd_bus*)> work = std::move(m_posted.front());
    m_posted.pop_front();
    // Unlocked while the work runs, so other threads can queue more meanwhile.
    hold.unlock();
    work(m_bus);
    hold.lock();
    ++m_ranCount;
  }
  m_ran.notify_all();
}

void FakeService::Run() {
  Loop();
  // The connection broke or the object goes: nothing posted will run any more.
  std::lock_guard<std::mutex> hold(m_lock);
  // Releases waiting posts, and lets later ones return at once instead of waiting for a loop that
  // has ended.
  m_stopping = true;
  m_ran.notify_all();
}

void FakeService::Loop() {
  for (;;) {
    RunPosted();
    int r;
    // Drained until nothing is left, because messages sd-bus has already read in no longer make
    // the descriptor readable.
    while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
    }
    if (r < 0) return;
    sd_bus_flush(m_bus);
    pollfd fds[2] = {{sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0},
                     {m_wake[0], POLLIN, 0}};
    std::uint64_t until = 0;
    int timeoutMs = -1;
    if (sd_bus_get_timeout(m_bus, &until) > 0 && until != UINT64_MAX) {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      const std::uint64_t now = static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
                                static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
      // The deadline is absolute, in microseconds, and is rounded up: 1500 left gives 2 ms, where
      // 1 ms would wake too early.
      timeoutMs = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
    }
    if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) {
      char drained[64];
      (void)!read(m_wake[0], drained, sizeof drained);
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_stopping) return;
    }
  }
}

}  // namespace harness
