// The host's default display: headless, no input, and a real wait for the next window timer.
// The Linux host uses it until a real display is attached.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/host.h"

namespace platform {

DisplayInfo Host::Display() {
  return DisplayInfo{};
}

POINT Host::PointerStart() {
  return POINT{0, 0};
}

std::vector<InputEvent> Host::WaitForEvents(std::optional<std::uint64_t> dueMs) {
  if (dueMs.has_value()) {
    std::uint64_t now = NowMs();
    if (*dueMs > now) std::this_thread::sleep_for(std::chrono::milliseconds(*dueMs - now));
    return {};
  }
  // Nothing is due and no display can deliver input: nothing will ever arrive.
  static std::mutex mutex;
  static std::condition_variable never;
  std::unique_lock<std::mutex> lock(mutex);
  never.wait(lock, [] { return false; });
  return {};
}

}  // namespace platform
