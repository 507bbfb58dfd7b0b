// The simulated control driver: answers one request at a time from the firmware state, and can
// be told to misbehave on the next requests (fail, answer short or long, answer an evaluation
// with a given argument list) so that callers' handling of bad answers can be exercised.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/sim_config.h"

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
  void SetDeviceStatus(std::uint32_t id, std::uint32_t status) { m_firmware.devices[id] = status; }
  std::uint32_t DeviceStatus(std::uint32_t id) const;

  // Misbehaviour, each used once by the next request it applies to.
  void FailNext(std::uint32_t error) { m_failNext = error; }       // any request
  void ShortNext(std::uint32_t bytes) { m_wmiBytesNext = bytes; }  // WMI call: 2 or 8 bytes
  void EvalNext(EvalOverride output) { m_evalNext = std::move(output); }

 private:
  DriverAnswer HandleWmiCall(std::span<const unsigned char> in, std::uint32_t outSize);
  DriverAnswer HandleEval(std::span<const unsigned char> in, std::uint32_t outSize);

  FirmwareConfig m_firmware;
  std::optional<std::uint32_t> m_failNext;
  std::optional<std::uint32_t> m_wmiBytesNext;
  std::optional<EvalOverride> m_evalNext;
};

}  // namespace sim
