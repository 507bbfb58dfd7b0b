// The part every fake system service shares: a connection to a private bus, a well-known name
// owned before the service counts as there, and a thread of its own that answers calls until the
// object goes. Work that must touch the connection from its owner's thread (a signal to send) is
// handed to that thread with Post.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct sd_bus;

namespace harness {

class FakeService {
 public:
  FakeService() = default;
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Connects to the bus; the reason when it cannot, else empty. The caller then adds its
  // objects on Bus() and calls Serve.
  std::string Connect(const std::string& busAddress);
  sd_bus* Bus() const { return m_bus; }
  // Owns `name` (returns once the bus has given it) and starts answering; the reason when it
  // cannot, else empty.
  std::string Serve(const char* name);
  // Runs `work` on the service's thread, before it next waits; returns once it has run.
  void Post(std::function<void(sd_bus*)> work);

 private:
  void Run();
  void Loop();
  void RunPosted();

  sd_bus* m_bus = nullptr;
  int m_wake[2] = {-1, -1};
  std::mutex m_lock;
  std::deque<std::function<void(sd_bus*)>> m_posted;
  unsigned m_postedCount = 0;
  unsigned m_ranCount = 0;
  std::condition_variable m_ran;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace harness
