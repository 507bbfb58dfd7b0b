// The control driver's request codes, method ids and the error codes it answers with. Written
// here rather than taken from the ACPI library so that the simulator is an independent reading
// of the driver's interface: a wrong constant in the library shows up as a failed request.
#pragma once

#include <cstdint>

namespace sim {

// Control codes: device type 0x22 in bits 16-31, any access, function number in bits 2-13,
// buffered transfer.
constexpr std::uint32_t MakeControlCode(std::uint32_t function) {
  return (0x22u << 16) | (function << 2);
}
constexpr std::uint32_t kIoctlEval = MakeControlCode(0x901);     // 0x00222404
constexpr std::uint32_t kIoctlWmiCall = MakeControlCode(0x903);  // 0x0022240C
static_assert(kIoctlEval == 0x00222404 && kIoctlWmiCall == 0x0022240C);

// Four ASCII characters, the first in the lowest byte.
constexpr std::uint32_t PackName(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(name[3])) << 24);
}
constexpr std::uint32_t kMethodDsts = PackName("DSTS");  // device status
constexpr std::uint32_t kMethodDevs = PackName("DEVS");  // set a device value
static_assert(kMethodDsts == 0x53545344 && kMethodDevs == 0x53564544);

// The type of an integer record in an evaluation's argument list.
constexpr std::uint32_t kEvalArgumentInteger = 0;

// System error codes the simulator answers with.
constexpr std::uint32_t kErrorInvalidFunction = 1;
constexpr std::uint32_t kErrorNotEnoughMemory = 8;  // no room for one more device
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;

}  // namespace sim
