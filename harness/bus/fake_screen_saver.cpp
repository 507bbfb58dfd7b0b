// The fake screen saver: one object at the freedesktop path, served by a FakeService.
#include "harness/bus/fake_screen_saver.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace harness {
namespace {

// Counts SimulateUserActivity calls and answers each with an empty reply. Start adds the object
// before Serve takes the name, so a caller that sees the name finds the object.
constexpr const char* kName = "org.freedesktop.ScreenSaver";

}  // namespace

FakeScreenSaver::FakeScreenSaver(const std::string& busAddress) : m_error(Start(busAddress)) {}

int FakeScreenSaver::OnActivity(sd_bus_message* call, void* userdata, sd_bus_error*) {
  // Runs on the service's thread while ActivityCalls may read elsewhere, hence the atomic.
  // Counting before the reply means a caller with its answer is already counted.
  ++static_cast<FakeScreenSaver*>(userdata)->m_calls;
  return sd_bus_reply_method_return(call, "");
}

std::string FakeScreenSaver::Start(const std::string& busAddress) {
  static const sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("SimulateUserActivity", "", "", OnActivity, 0),
      SD_BUS_VTABLE_END,
  };
  if (std::string error = m_service.Connect(busAddress); !error.empty()) return error;
  if (int r = sd_bus_add_object_vtable(m_service.Bus(), nullptr, "/org/freedesktop/ScreenSaver",
                                       kName, kVtable, this);
      r < 0) {
    return std::string("vtables: ") + std::strerror(-r);
  }
  return m_service.Serve(kName);
}

}  // namespace harness
