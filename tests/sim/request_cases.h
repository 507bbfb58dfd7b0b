// The simulated driver's request table: well-formed requests with the answers they get, and
// malformed or unknown ones with the error they get, over the firmware of kCaseFirmwareText.
// Played against SimDriver on Linux (sim_driver_test.cpp) and against the Windows kernel driver
// through DeviceIoControl under Wine (windows/tests/driver_requests_test.cpp), so both answer
// alike.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sim/sim_codes.h"

namespace sim::cases {

using Bytes = std::vector<unsigned char>;

inline Bytes Dwords(std::initializer_list<std::uint32_t> values) {
  Bytes out;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  return out;
}

constexpr std::uint32_t kSta = 0x4154535F;  // "_STA"

// The firmware every case starts from (sim/sim_config.h format).
constexpr char kCaseFirmwareText[] =
    "device 0x00120031 1\n"
    "method _STA 0x0F\n";

struct AnsweredCase {
  const char* what;
  std::uint32_t code;
  Bytes in;
  std::uint32_t outSize;
  Bytes out;
};

inline std::vector<AnsweredCase> AnsweredCases() {
  return {
      {"status of a listed device", kIoctlWmiCall, Dwords({kMethodDsts, 4, 0x00120031}), 1024,
       Dwords({1})},
      {"status of an unlisted device", kIoctlWmiCall, Dwords({kMethodDsts, 4, 0x7}), 1024,
       Dwords({0})},
      {"set a value", kIoctlWmiCall, Dwords({kMethodDevs, 8, 0x00020021, 1}), 1024, Dwords({1})},
      {"evaluation without argument", kIoctlEval, Dwords({1, kSta, 0, 0, 0}), 768,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
      {"evaluation, argument by address", kIoctlEval, Dwords({2, kSta, 1, 8, 0x1000}), 768,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
      {"evaluation, argument inline", kIoctlEval, Dwords({2, kSta, 1, 8, 0x00040000, 9}), 768,
       Dwords({0x4F764553, 20, 1, 0x00040000, 0x0F})},
  };
}

struct RefusedCase {
  const char* what;
  std::uint32_t code;
  Bytes in;
  std::uint32_t outSize;
  std::uint32_t error;
};

inline std::vector<RefusedCase> RefusedCases() {
  return {
      {"unknown code", 0x00222408, Dwords({kMethodDsts, 4, 1}), 1024, kErrorInvalidFunction},
      {"request shorter than its header", kIoctlWmiCall, Bytes{0x44, 0x53}, 1024,
       kErrorInvalidParameter},
      {"argument count beyond the input", kIoctlWmiCall, Dwords({kMethodDsts, 8, 1}), 1024,
       kErrorInvalidParameter},
      {"argument count that wraps", kIoctlWmiCall, Dwords({kMethodDsts, 0xFFFFFFFC, 1}), 1024,
       kErrorInvalidParameter},
      {"status without a device id", kIoctlWmiCall, Dwords({kMethodDsts, 0}), 1024,
       kErrorInvalidParameter},
      {"set without a value", kIoctlWmiCall, Dwords({kMethodDevs, 4, 1}), 1024,
       kErrorInvalidParameter},
      {"unknown method id", kIoctlWmiCall, Dwords({0x534C4544, 4, 1}), 1024, kErrorInvalidFunction},
      {"output area under one dword", kIoctlWmiCall, Dwords({kMethodDsts, 4, 1}), 3,
       kErrorInsufficientBuffer},
      {"evaluation of 16 bytes", kIoctlEval, Dwords({1, kSta, 0, 0}), 768, kErrorInvalidParameter},
      {"form 1 with an argument", kIoctlEval, Dwords({1, kSta, 1, 8, 0}), 768,
       kErrorInvalidParameter},
      {"form 2 record not an integer", kIoctlEval, Dwords({2, kSta, 1, 8, 0x00080000, 9}), 768,
       kErrorInvalidParameter},
      {"form 3", kIoctlEval, Dwords({3, kSta, 0, 0, 0}), 768, kErrorInvalidParameter},
      {"unknown method name", kIoctlEval, Dwords({1, 0x41414141, 0, 0, 0}), 768,
       kErrorInvalidFunction},
      {"evaluation output area too small", kIoctlEval, Dwords({1, kSta, 0, 0, 0}), 19,
       kErrorInsufficientBuffer},
  };
}

}  // namespace sim::cases
