// The simulated control driver: answers one request at a time from the firmware state, and can
// be told to misbehave on the next requests (fail, answer short or long, answer an evaluation
// with a given argument list) so that callers' handling of bad answers can be exercised. The
// checks and answers themselves are sim_requests.h's, shared with the Windows kernel driver.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/sim_config.h"
#include "sim/sim_requests.h"

namespace sim {

struct DriverAnswer {
  std::uint32_t error = 0;          // 0 for success, else a system error code
  std::vector<unsigned char> data;  // never longer than the request's output size
};

// Output of an evaluation told in advance: the argument count written at offset 8 (which may
// disagree with the records that follow) and the bytes of the records.
struct EvalOverride {
  std::uint32_t count = 0;
  std::vector<unsigned char> records;
};

class SimDriver {
 public:
  explicit SimDriver(FirmwareConfig config) : m_firmware(std::move(config)) {}

  DriverAnswer Handle(std::uint32_t code, std::span<const unsigned char> in, std::uint32_t outSize);

  // Firmware state.
  void SetDeviceStatus(std::uint32_t id, std::uint32_t status) {
    m_firmware.SetDeviceStatus(id, status);
  }
  std::uint32_t DeviceStatus(std::uint32_t id) const { return m_firmware.DeviceStatus(id); }

  // Misbehaviour, each used once by the next request it applies to.
  void FailNext(std::uint32_t error);   // any request
  void ShortNext(std::uint32_t bytes);  // WMI call: 2 or 8 bytes
  void EvalNext(EvalOverride output);

 private:
  // The firmware file's tables as the shared answers read and change them.
  class MapFirmware final : public FirmwareState {
   public:
    explicit MapFirmware(FirmwareConfig config) : m_config(std::move(config)) {}
    std::uint32_t DeviceStatus(std::uint32_t id) const override;
    bool SetDeviceStatus(std::uint32_t id, std::uint32_t status) override;
    bool MethodValue(std::uint32_t name, std::uint32_t* value) const override;

   private:
    FirmwareConfig m_config;
  };

  MapFirmware m_firmware;
  Misbehaviour m_next;
  std::vector<unsigned char> m_evalRecords;  // what m_next.evalRecords points into
};

}  // namespace sim
