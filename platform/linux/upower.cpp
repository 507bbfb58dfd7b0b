// UPower over sd-bus: the subscriptions come before the first reading of OnBattery, so no change
// falls between them; PropertiesChanged of UPower's manager carries the new OnBattery, and that
// of any of its objects (the batteries and the line power) tells that the status may have
// changed. UPower's leaving the bus (NameOwnerChanged) ends the watch.
#include "linux/upower.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

#include "linux/system_bus.h"

namespace platform {
namespace {

constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kManagerPath = "/org/freedesktop/UPower";
constexpr const char* kPropertiesMatch =
    "type='signal',sender='org.freedesktop.UPower',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'";
constexpr const char* kOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
    "member='NameOwnerChanged',arg0='org.freedesktop.UPower'";

// Reads the changed properties of a PropertiesChanged (after its interface name) and gives
// OnBattery's new value to *onBattery when it is among them.
void ReadOnBattery(sd_bus_message* message, bool* onBattery) {
  if (sd_bus_message_enter_container(message, 'a', "{sv}") < 0) return;
  while (sd_bus_message_enter_container(message, 'e', "sv") > 0) {
    const char* name = nullptr;
    if (sd_bus_message_read(message, "s", &name) < 0) return;
    if (std::strcmp(name, "OnBattery") == 0) {
      int value = 0;
      if (sd_bus_message_read(message, "v", "b", &value) < 0) return;
      *onBattery = value != 0;
    } else if (sd_bus_message_skip(message, "v") < 0) {
      return;
    }
    if (sd_bus_message_exit_container(message) < 0) return;
  }
}

}  // namespace

struct UPowerWatch::Signals {
  static int PropertiesChanged(sd_bus_message* message, void* self, sd_bus_error*) {
    auto& watch = *static_cast<UPowerWatch*>(self);
    watch.m_changed = true;
    const char* interface = nullptr;
    const char* path = sd_bus_message_get_path(message);
    if (path != nullptr && std::strcmp(path, kManagerPath) == 0 &&
        sd_bus_message_read(message, "s", &interface) >= 0 &&
        std::strcmp(interface, kUPower) == 0) {
      ReadOnBattery(message, &watch.m_onBattery);
    }
    return 0;
  }

  static int OwnerChanged(sd_bus_message*, void* self, sd_bus_error*) {
    auto& watch = *static_cast<UPowerWatch*>(self);
    watch.m_gone = true;
    watch.m_changed = true;
    return 0;
  }
};

std::unique_ptr<UPowerWatch> UPowerWatch::Connect(const std::string& address,
                                                  BusLiveness& liveness) {
  const std::uint64_t deadline = MonotonicUs() + std::uint64_t{kBusBudgetMs} * 1000;
  BusFailure failure = BusFailure::kNone;
  sd_bus* bus = liveness.Connect(address, deadline, &failure);
  if (bus == nullptr) return nullptr;
  std::unique_ptr<UPowerWatch> watch(new UPowerWatch(bus));
  const std::uint64_t now = MonotonicUs();
  if (now >= deadline || sd_bus_set_method_call_timeout(bus, deadline - now) < 0) return nullptr;
  // The bus confirms each subscription before the calls return.
  if (sd_bus_add_match(bus, &watch->m_properties, kPropertiesMatch, Signals::PropertiesChanged,
                       watch.get()) < 0 ||
      sd_bus_add_match(bus, &watch->m_owner, kOwnerMatch, Signals::OwnerChanged, watch.get()) < 0) {
    return nullptr;
  }
  int onBattery = 0;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, without C's compound literal
  const int r = sd_bus_get_property_trivial(bus, kUPower, kManagerPath, kUPower, "OnBattery",
                                            &error, 'b', &onBattery);
  sd_bus_error_free(&error);
  if (r < 0) return nullptr;
  watch->m_onBattery = onBattery != 0;
  return watch;
}

UPowerWatch::~UPowerWatch() {
  sd_bus_slot_unref(m_properties);
  sd_bus_slot_unref(m_owner);
  sd_bus_close_unref(m_bus);
}

int UPowerWatch::Fd() const {
  return sd_bus_get_fd(m_bus);
}

bool UPowerWatch::Process() {
  int r;
  while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
  }
  return r >= 0 && !m_gone;
}

bool UPowerWatch::TakeChange() {
  const bool changed = m_changed;
  m_changed = false;
  return changed;
}

}  // namespace platform
