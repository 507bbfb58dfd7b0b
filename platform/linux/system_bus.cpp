// Opening a connection to the system bus, driven step by step until the bus has taken it or
// the deadline has passed.
#include "linux/system_bus.h"

#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>

namespace platform {

std::uint64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
}

sd_bus* ConnectBus(const std::string& address, std::uint64_t deadlineUs, BusFailure* failure,
                   bool sessionBus) {
  *failure = BusFailure::kRefused;
  sd_bus* bus = nullptr;
  if (address.empty()) {
    if ((sessionBus ? sd_bus_open_user(&bus) : sd_bus_open_system(&bus)) < 0) return nullptr;
  } else {
    if (sd_bus_new(&bus) < 0) return nullptr;
    // An address given by hand needs the bus-client flag before the start, so that sd-bus says
    // Hello and gets a name on the bus.
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_start(bus) < 0) {
      sd_bus_close_unref(bus);
      return nullptr;
    }
  }
  for (;;) {
    int r = sd_bus_is_ready(bus);
    if (r > 0) break;
    // A positive result means some work was done, so readiness is looked at again before the
    // thread sleeps.
    if (r == 0 && (r = sd_bus_process(bus, nullptr)) > 0) continue;
    if (r == 0) {
      const std::uint64_t now = MonotonicUs();
      if (now >= deadlineUs) {
        *failure = BusFailure::kTimedOut;
        r = -ETIMEDOUT;
      } else {
        // The wait takes a span, not a deadline: with 100 ms of 250 gone it sleeps at most 150000
        // µs. Running out returns 0, as a signal is made to, and the next round's clock check
        // decides.
        r = sd_bus_wait(bus, deadlineUs - now);
        if (r == -EINTR) r = 0;
      }
    }
    if (r < 0) {
      sd_bus_close_unref(bus);
      return nullptr;
    }
  }
  *failure = BusFailure::kNone;
  return bus;
}

sd_bus* BusLiveness::Connect(const std::string& address, std::uint64_t deadlineUs,
                             BusFailure* failure) {
  if (m_dead) {
    *failure = BusFailure::kTimedOut;
    return nullptr;
  }
  sd_bus* bus = ConnectBus(address, deadlineUs, failure);
  // A refusal leaves the bus open to later attempts.
  if (*failure == BusFailure::kTimedOut) m_dead = true;
  return bus;
}

}  // namespace platform
