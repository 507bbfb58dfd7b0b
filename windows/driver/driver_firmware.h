// The kernel driver's simulated firmware: fixed tables of device statuses and method values,
// read and changed by the shared answers of sim/sim_requests.h.
#pragma once

#include <cstdint>

#include "driver/qvnacpi_control.h"
#include "sim/sim_requests.h"

namespace qvnacpi {

class DriverFirmware final : public sim::FirmwareState {
 public:
  std::uint32_t DeviceStatus(std::uint32_t id) const override;
  bool SetDeviceStatus(std::uint32_t id, std::uint32_t status) override;
  bool MethodValue(std::uint32_t name, std::uint32_t* value) const override;

  // False when the table has no room for one more method.
  bool SetMethodValue(std::uint32_t name, std::uint32_t value);
  void Clear();

 private:
  struct Entry {
    std::uint32_t key;
    std::uint32_t value;
  };
  Entry m_devices[kMaxDevices] = {};
  std::uint32_t m_deviceCount = 0;
  Entry m_methods[kMaxMethods] = {};
  std::uint32_t m_methodCount = 0;
};

}  // namespace qvnacpi
