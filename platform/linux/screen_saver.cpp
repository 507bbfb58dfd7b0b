// SimulateUserActivity on the session bus, at the freedesktop object path and, where a desktop
// serves it only there, at /ScreenSaver.
#include "linux/screen_saver.h"

#include <systemd/sd-bus.h>

#include "linux/system_bus.h"

namespace platform {

bool SimulateUserActivity(const std::string& address) {
  const std::uint64_t deadlineUs = MonotonicUs() + std::uint64_t{kBusBudgetMs} * 1000;
  BusFailure failure = BusFailure::kNone;
  sd_bus* bus = ConnectBus(address, deadlineUs, &failure, true);
  if (bus == nullptr) return false;
  bool answered = false;
  for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) {
    const std::uint64_t now = MonotonicUs();
    if (now >= deadlineUs || sd_bus_set_method_call_timeout(bus, deadlineUs - now) < 0) break;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without C's compound literal
    const int r =
        sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", path, "org.freedesktop.ScreenSaver",
                           "SimulateUserActivity", &error, nullptr, "");
    // Only an object the service does not have sends the call on to the other path.
    const bool elsewhere = r < 0 && (sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_OBJECT) ||
                                     sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_METHOD) ||
                                     sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_INTERFACE));
    sd_bus_error_free(&error);
    answered = r >= 0;
    if (!elsewhere) break;
  }
  sd_bus_close_unref(bus);
  return answered;
}

}  // namespace platform
