// How the simulated driver answers its two requests.
//
// WMI-style call: input = method id, n, n argument bytes (8 + n bytes exactly). "DSTS" with a
// device id answers the device's status; "DEVS" with a device id and a value sets the status and
// answers 1. The answer is the 32-bit result; an output area under 4 bytes is refused.
//
// Evaluation: input = form, method name, argument count, argument bytes, then 0 (form 1, 20
// bytes), the caller's address of one integer record (form 2, 20 bytes) or that record inline
// (form 2, 24 bytes). The answer is an evaluation output: a signature, the output's length, the
// argument count 1 and one integer record holding the method's value. The argument is not used:
// the methods of the table are constants.
//
// Unknown codes, methods and method ids fail with ERROR_INVALID_FUNCTION; malformed input with
// ERROR_INVALID_PARAMETER.
#include "sim/sim_driver.h"

#include "platform/device_wire.h"
#include "sim/sim_codes.h"

namespace sim {
namespace {

using platform::devicewire::GetU32;
using platform::devicewire::PutU32;

// The first dword of every evaluation output the simulator makes ("SEvO").
constexpr std::uint32_t kEvalOutputSignature = 0x4F764553;
constexpr std::uint32_t kEvalOutputHeader = 12;
constexpr std::uint32_t kFillerDword = 0xA5A5A5A5;

DriverAnswer Fail(std::uint32_t error) {
  return DriverAnswer{error, {}};
}

void AppendU32(std::vector<unsigned char>& out, std::uint32_t v) {
  unsigned char b[4];
  PutU32(b, v);
  out.insert(out.end(), b, b + 4);
}

std::vector<unsigned char> EvalOutput(std::uint32_t count, std::span<const unsigned char> records) {
  std::vector<unsigned char> out;
  AppendU32(out, kEvalOutputSignature);
  AppendU32(out, kEvalOutputHeader + static_cast<std::uint32_t>(records.size()));
  AppendU32(out, count);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

}  // namespace

std::uint32_t SimDriver::DeviceStatus(std::uint32_t id) const {
  auto it = m_firmware.devices.find(id);
  return it == m_firmware.devices.end() ? 0 : it->second;
}

DriverAnswer SimDriver::Handle(std::uint32_t code, std::span<const unsigned char> in,
                               std::uint32_t outSize) {
  if (m_failNext) {
    std::uint32_t error = *m_failNext;
    m_failNext.reset();
    return Fail(error);
  }
  if (code == kIoctlWmiCall) return HandleWmiCall(in, outSize);
  if (code == kIoctlEval) return HandleEval(in, outSize);
  return Fail(kErrorInvalidFunction);
}

DriverAnswer SimDriver::HandleWmiCall(std::span<const unsigned char> in, std::uint32_t outSize) {
  if (in.size() < 8) return Fail(kErrorInvalidParameter);
  std::uint32_t method = GetU32(in.data());
  std::uint32_t n = GetU32(in.data() + 4);
  if (n != in.size() - 8) return Fail(kErrorInvalidParameter);
  std::span<const unsigned char> args = in.subspan(8);

  std::uint32_t result;
  if (method == kMethodDsts) {
    if (args.size() < 4) return Fail(kErrorInvalidParameter);
    result = DeviceStatus(GetU32(args.data()));
  } else if (method == kMethodDevs) {
    if (args.size() < 8) return Fail(kErrorInvalidParameter);
    SetDeviceStatus(GetU32(args.data()), GetU32(args.data() + 4));
    result = 1;
  } else {
    return Fail(kErrorInvalidFunction);
  }
  if (outSize < 4) return Fail(kErrorInsufficientBuffer);

  DriverAnswer answer;
  AppendU32(answer.data, result);
  if (m_wmiBytesNext) {
    if (*m_wmiBytesNext > 4) AppendU32(answer.data, kFillerDword);
    answer.data.resize(std::min<std::size_t>(*m_wmiBytesNext, outSize));
    m_wmiBytesNext.reset();
  }
  return answer;
}

DriverAnswer SimDriver::HandleEval(std::span<const unsigned char> in, std::uint32_t outSize) {
  if (in.size() != 20 && in.size() != 24) return Fail(kErrorInvalidParameter);
  std::uint32_t form = GetU32(in.data());
  std::uint32_t name = GetU32(in.data() + 4);
  std::uint32_t count = GetU32(in.data() + 8);
  std::uint32_t argBytes = GetU32(in.data() + 12);
  bool formOne = form == 1 && in.size() == 20 && count == 0 && argBytes == 0;
  bool formTwo = form == 2 && count == 1 && argBytes == 8 &&
                 (in.size() == 20 || GetU32(in.data() + 16) == (4u << 16 | kEvalArgumentInteger));
  if (!formOne && !formTwo) return Fail(kErrorInvalidParameter);

  if (m_evalNext) {
    EvalOverride told = std::move(*m_evalNext);
    m_evalNext.reset();
    DriverAnswer answer{0, EvalOutput(told.count, told.records)};
    if (answer.data.size() > outSize) answer.data.resize(outSize);
    return answer;
  }
  auto it = m_firmware.methods.find(name);
  if (it == m_firmware.methods.end()) return Fail(kErrorInvalidFunction);
  std::vector<unsigned char> record;
  AppendU32(record, 4u << 16 | kEvalArgumentInteger);  // type 0, data length 4
  AppendU32(record, it->second);
  std::vector<unsigned char> out = EvalOutput(1, record);
  if (out.size() > outSize) return Fail(kErrorInsufficientBuffer);
  return DriverAnswer{0, std::move(out)};
}

}  // namespace sim
