// Connecting to the buses the Linux host asks (logind and UPower on the system bus, the screen
// saver on the session bus), against a deadline:
// sd-bus's own waits are unbounded while it connects, so the connection is driven here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct sd_bus;

namespace platform {

// The time one question to the bus may take, connection and every call included. The system's
// services answer in well under a millisecond; this bounds what a bus that hangs costs the
// popup.
constexpr unsigned kBusBudgetMs = 250;

// Microseconds on the monotonic clock, as sd-bus counts its time-outs.
std::uint64_t MonotonicUs();

// Why a connection did not open.
enum class BusFailure { kNone, kRefused, kTimedOut };

// Connects to the bus at `address` ("unix:path=..."; empty for the machine's own system bus, or
// with `sessionBus` the user's own session bus) and waits until the bus has taken the
// connection (authentication and Hello), no later than `deadlineUs`. Null, with *failure set,
// when it does not open in time.
sd_bus* ConnectBus(const std::string& address, std::uint64_t deadlineUs, BusFailure* failure,
                   bool sessionBus = false);

// What the process has learnt of one bus that several services are asked on. A bus that has
// once let a connection run out of time (its daemon hangs: authentication and Hello never come)
// counts as dead from then on, so it costs one budget in all, not one per service asked. A
// service that hangs on a bus that answers does not make the bus dead: only the connection's
// own wait does, and a live bus takes a connection in well under the budget, so no answer is
// lost where the bus is alive.
class BusLiveness {
 public:
  bool Dead() const { return m_dead; }
  // ConnectBus, unless the bus is dead (then null at once, *failure kTimedOut); a connection
  // that runs out of time marks it dead.
  sd_bus* Connect(const std::string& address, std::uint64_t deadlineUs, BusFailure* failure);

 private:
  std::atomic<bool> m_dead{false};
};

}  // namespace platform
