// The simulated driver over the firmware file's tables: keeps the state and the misbehaviour
// told in advance, and lets sim_requests.cpp check and answer each request.
#include "sim/sim_driver.h"

#include <utility>

namespace sim {

// Keeps the firmware state in maps and answers requests through the shared AnswerRequest.
// FailNext, ShortNext and EvalNext store what a later Handle call uses up, and telling the same
// kind again before then replaces it.
std::uint32_t SimDriver::MapFirmware::DeviceStatus(std::uint32_t id) const {
  auto it = m_config.devices.find(id);
  return it == m_config.devices.end() ? 0 : it->second;
}

bool SimDriver::MapFirmware::SetDeviceStatus(std::uint32_t id, std::uint32_t status) {
  m_config.devices[id] = status;
  // The map grows as needed, so this state never reports that it is full.
  return true;
}

bool SimDriver::MapFirmware::MethodValue(std::uint32_t name, std::uint32_t* value) const {
  auto it = m_config.methods.find(name);
  if (it == m_config.methods.end()) return false;
  *value = it->second;
  return true;
}

void SimDriver::FailNext(std::uint32_t error) {
  m_next.failNext = true;
  m_next.failError = error;
}

void SimDriver::ShortNext(std::uint32_t bytes) {
  m_next.wmiBytesNext = bytes;
}

void SimDriver::EvalNext(EvalOverride output) {
  // The records must be in the member before their address is taken below, since m_next only
  // points at them.
  m_evalRecords = std::move(output.records);
  m_next.evalNext = true;
  m_next.evalCount = output.count;
  m_next.evalRecords = m_evalRecords.data();
  m_next.evalRecordBytes = m_evalRecords.size();
}

DriverAnswer SimDriver::Handle(std::uint32_t code, std::span<const unsigned char> in,
                               std::uint32_t outSize) {
  DriverAnswer answer;
  // Sized before the call because AnswerRequest clears the pending evaluation the size depends on.
  // For outSize 1024 with nothing pending this is 20 bytes, cut to 4 after a "DEVS".
  answer.data.resize(AnswerCapacity(outSize, m_next));
  RequestAnswer a =
      AnswerRequest(m_firmware, m_next, code, in.data(), in.size(), outSize, answer.data.data());
  answer.error = a.error;
  answer.data.resize(a.returned);
  return answer;
}

}  // namespace sim
