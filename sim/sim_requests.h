// How the simulated control driver answers its two requests, written freestanding (no
// exceptions, no allocation, no standard library beyond <cstdint> and <cstddef>) so that the
// same checks and answers serve both the Linux simulator (acpi_sim) and the Windows kernel
// driver built from windows/driver.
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
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// The firmware's state as the answers read and change it. Whoever serves the requests keeps it
// in its own way (a map in acpi_sim, fixed tables in the kernel driver).
class FirmwareState {
 public:
  // The status "DSTS" answers for a device id; 0 for a device never set.
  virtual std::uint32_t DeviceStatus(std::uint32_t id) const = 0;
  // False when the state has no room for one more device.
  virtual bool SetDeviceStatus(std::uint32_t id, std::uint32_t status) = 0;
  // The value a legacy method evaluates to; false for a method the firmware lacks.
  virtual bool MethodValue(std::uint32_t name, std::uint32_t* value) const = 0;

 protected:
  ~FirmwareState() = default;
};

// Misbehaviour told in advance, each used once by the next request it applies to. The records of
// a told evaluation output stay owned by the caller until they are used or replaced.
struct Misbehaviour {
  bool failNext = false;  // any request fails with failError
  std::uint32_t failError = 0;
  std::uint32_t wmiBytesNext = 0;  // 2 or 8: the next WMI call answers that many bytes
  bool evalNext = false;           // the next evaluation answers evalCount and evalRecords
  std::uint32_t evalCount = 0;
  const unsigned char* evalRecords = nullptr;
  std::size_t evalRecordBytes = 0;
};

struct RequestAnswer {
  std::uint32_t error = 0;     // 0 for success, else a system error code
  std::uint32_t returned = 0;  // output bytes written; 0 when the request failed
};

// Bytes in front of an evaluation output's records: signature, length, argument count.
constexpr std::uint32_t kEvalOutputHeader = 12;
// The first dword of every evaluation output the simulator makes ("SEvO").
constexpr std::uint32_t kEvalOutputSignature = 0x4F764553;
// What stands behind the result in a WMI-style answer told to be 8 bytes long.
constexpr std::uint32_t kFillerDword = 0xA5A5A5A5;

// The most output bytes AnswerRequest can write for an output area of outSize bytes with this
// misbehaviour pending: the output buffer handed to it must hold that many.
std::size_t AnswerCapacity(std::uint32_t outSize, const Misbehaviour& next);

// Answers one request: checks the input, reads or changes the firmware, writes the answer to out
// (which holds AnswerCapacity(outSize, next) bytes, never more than outSize are written) and
// uses up the misbehaviour that applied.
RequestAnswer AnswerRequest(FirmwareState& firmware, Misbehaviour& next, std::uint32_t code,
                            const unsigned char* in, std::size_t inSize, std::uint32_t outSize,
                            unsigned char* out);

// Little-endian dwords, as every field of the packets.
inline std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void WriteU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace sim
