// logind's "handle-power-key" inhibitor, held on the system bus for as long as the agent runs,
// so logind leaves the power key to the agent while its HandlePowerKey setting stays the
// person's. The connection also watches logind's name: when logind restarts, the inhibitor is
// taken again from the new one.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace powerkey {

// The time one exchange with the bus may take, connection included.
constexpr std::uint64_t kBusBudgetUs = 250 * 1000;

class Inhibitor {
 public:
  // `address`: the system bus ("unix:path=..."), or empty for the machine's own.
  explicit Inhibitor(std::string address) : m_address(std::move(address)) {}
  ~Inhibitor();
  Inhibitor(const Inhibitor&) = delete;
  Inhibitor& operator=(const Inhibitor&) = delete;

  // Connects and watches logind's name; the reason when the bus cannot be reached, else empty.
  std::string Connect();
  // Takes the inhibitor (letting go of any held before); the reason when logind gives none.
  std::string Take();
  bool Held() const { return m_fd >= 0; }
  void Release();

  // Who else holds a "handle-power-key" inhibitor, from logind's ListInhibitors: their names,
  // joined with ", "; empty when nobody does or logind does not say.
  std::string OtherHolders();

  // The bus connection's descriptor, to wait on, and the work to do when it is readable: takes
  // the inhibitor again when logind has restarted. False when the bus has gone.
  int Fd() const;
  bool Process();

 private:
  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);

  std::string m_address;
  sd_bus* m_bus = nullptr;
  sd_bus_slot* m_match = nullptr;
  int m_fd = -1;
  bool m_logindReturned = false;
};

}  // namespace powerkey
