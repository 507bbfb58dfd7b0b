// The fake UPower: sd-bus vtables for the manager and one battery, served by a FakeService; each
// change is sent as PropertiesChanged from the service's thread.
#include "harness/bus/fake_upower.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <tuple>

namespace harness {
namespace {

// Serves OnBattery and Percentage from two values that the owner changes while the service's
// thread reads them. A setter stores the value under m_lock, then posts the announcement to the
// service's thread, where sd-bus calls the property getter to fill in the new value. Both objects
// are registered before the name is taken.
constexpr const char* kName = "org.freedesktop.UPower";
constexpr const char* kManagerPath = "/org/freedesktop/UPower";
constexpr const char* kManager = "org.freedesktop.UPower";
constexpr const char* kBatteryPath = "/org/freedesktop/UPower/devices/battery_BAT0";
constexpr const char* kDevice = "org.freedesktop.UPower.Device";

FakeUPower& Self(void* userdata) {
  return *static_cast<FakeUPower*>(userdata);
}

int OnBatteryProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                      void* userdata, sd_bus_error*) {
  return sd_bus_message_append(reply, "b", static_cast<int>(Self(userdata).OnBattery()));
}

int PercentageProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                       void* userdata, sd_bus_error*) {
  return sd_bus_message_append(reply, "d", Self(userdata).Percentage());
}

// The change flag on the property is what lets sd_bus_emit_properties_changed announce it with its
// value.
const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("OnBattery", "b", OnBatteryProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kDeviceVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Percentage", "d", PercentageProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END,
};

}  // namespace

// m_error comes last in the class, so both values and the service are ready before Start lets
// callers in.
FakeUPower::FakeUPower(const std::string& busAddress, bool onBattery)
    : m_onBattery(onBattery), m_error(Start(busAddress)) {}

FakeUPower::~FakeUPower() = default;

std::string FakeUPower::Start(const std::string& busAddress) {
  if (std::string error = m_service.Connect(busAddress); !error.empty()) return error;
  // The tables decay to pointers, which gives both tuples the one type a braced list needs.
  for (const auto& [path, interface, vtable] : {std::tuple{kManagerPath, kManager, kManagerVtable},
                                                std::tuple{kBatteryPath, kDevice, kDeviceVtable}}) {
    if (int r = sd_bus_add_object_vtable(m_service.Bus(), nullptr, path, interface, vtable, this);
        r < 0) {
      return std::string("vtables: ") + std::strerror(-r);
    }
  }
  return m_service.Serve(kName);
}

// The lock must be released before Post: the getter run by the announcement takes it on the other
// thread, while Post waits here for that work to finish.
void FakeUPower::SetOnBattery(bool onBattery) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_onBattery = onBattery;
  }
  m_service.Post([](sd_bus* bus) {
    // The null ends the list of property names.
    sd_bus_emit_properties_changed(bus, kManagerPath, kManager, "OnBattery", nullptr);
  });
}

// Follows the same order as SetOnBattery, for the battery's object; the value is stored as given,
// with no range check.
void FakeUPower::SetPercentage(double percentage) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_percentage = percentage;
  }
  m_service.Post([](sd_bus* bus) {
    sd_bus_emit_properties_changed(bus, kBatteryPath, kDevice, "Percentage", nullptr);
  });
}

bool FakeUPower::OnBattery() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_onBattery;
}

double FakeUPower::Percentage() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_percentage;
}

}  // namespace harness
