// The private control request of qvnacpi.sys, through which acpi_sim_ctl.exe changes the
// simulated firmware and tells the driver to misbehave, as acpi_sim's control socket does on
// Linux. Shared by the driver and the tool; freestanding.
//
// Input (buffered, no output): u32 verb, u32 first, u32 second, then for kVerbEvalNext the
// record bytes. All fields little-endian.
#pragma once

#include <cstdint>

#include "sim/sim_codes.h"

namespace qvnacpi {

// Function 0xA00 lies outside the vendor's functions 0x901 and 0x903.
constexpr std::uint32_t kIoctlSimControl = sim::MakeControlCode(0xA00);
static_assert(kIoctlSimControl == 0x00222800);

constexpr std::uint32_t kControlHeaderBytes = 12;

enum ControlVerb : std::uint32_t {
  kVerbStatus = 1,         // device id, status
  kVerbFailNext = 2,       // nonzero system error code
  kVerbShortNext = 3,      // 2 or 8
  kVerbEvalNext = 4,       // argument count; the records follow
  kVerbMethod = 5,         // packed method name, value
  kVerbClearFirmware = 6,  // every device status back to 0, no methods
};

// The driver keeps at most this many told record bytes (the evaluation's output area is 768).
constexpr std::uint32_t kMaxEvalRecordBytes = 1024;
// Entries of the driver's firmware tables.
constexpr std::uint32_t kMaxDevices = 64;
constexpr std::uint32_t kMaxMethods = 64;

}  // namespace qvnacpi
