// Following UPower on the system bus: whether the machine runs on battery (its OnBattery), and
// news of every change of its own or its devices' properties, so that the power status is read
// again only when something changed. One connection, kept while it is followed; its descriptor
// joins the message loop's wait.
#pragma once

#include <memory>
#include <string>

struct sd_bus;
struct sd_bus_slot;

namespace platform {

class BusLiveness;

class UPowerWatch {
 public:
  // Connects to the bus at `address` (empty: the machine's system bus), subscribes to UPower's
  // property changes and reads OnBattery, all within kBusBudgetMs; null when the bus or UPower
  // does not answer in that time, and at once when `liveness` counts the bus as dead.
  static std::unique_ptr<UPowerWatch> Connect(const std::string& address, BusLiveness& liveness);
  ~UPowerWatch();
  UPowerWatch(const UPowerWatch&) = delete;
  UPowerWatch& operator=(const UPowerWatch&) = delete;

  // The connection's descriptor: readable when the bus has something for it.
  int Fd() const;
  // Takes in what the bus has delivered. False once the connection is broken or UPower has
  // left the bus: what it said last is then stale.
  bool Process();
  // Whether UPower reported a change since the last TakeChange; HasChange only looks.
  bool HasChange() const { return m_changed; }
  bool TakeChange();
  bool OnBattery() const { return m_onBattery; }

 private:
  struct Signals;  // the bus's callbacks
  explicit UPowerWatch(sd_bus* bus) : m_bus(bus) {}

  sd_bus* m_bus;
  sd_bus_slot* m_properties = nullptr;
  sd_bus_slot* m_owner = nullptr;
  bool m_onBattery = false;
  bool m_changed = false;
  bool m_gone = false;
};

}  // namespace platform
