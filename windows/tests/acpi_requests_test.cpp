// The ACPI access library as a Windows program: the bytes of every request it hands to
// DeviceIoControl, taken by a double of that one kernel32 import, and what the real Win32 calls
// under Wine give the session (no ACPI device listed, no control driver, not under WOW64).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "acpi/acpi_access.h"
#include "acpi/acpi_session_record.h"

namespace {

using Bytes = std::vector<BYTE>;

struct Request {
  HANDLE handle;
  DWORD code;
  Bytes input;
  DWORD outSize;
  Bytes record;  // a 32-bit form-2 evaluation: the 8 bytes its address points at
};

std::vector<Request> g_requests;
Bytes g_answer;

// Stands for the control driver: records the request and answers g_answer.
BOOL WINAPI RecordingDeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                     DWORD outSize, LPDWORD returned, LPOVERLAPPED) {
  const auto* bytes = static_cast<const BYTE*>(in);
  Request r{handle, code, Bytes(bytes, bytes + inSize), outSize, {}};
  if (code == kIoctlEval && inSize == 20 && bytes[0] == 2) {
    DWORD address = 0;
    for (int i = 3; i >= 0; --i) address = (address << 8) | bytes[16 + i];
    const auto* record = reinterpret_cast<const BYTE*>(static_cast<std::uintptr_t>(address));
    if (record != nullptr) r.record.assign(record, record + 8);
  }
  g_requests.push_back(r);
  const DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(g_answer.size()));
  std::copy_n(g_answer.begin(), n, static_cast<BYTE*>(out));
  *returned = n;
  return TRUE;
}

}  // namespace

// The program's import slot of kernel32's DeviceIoControl, defined here so that the library's
// calls reach the double instead of the system (the linker takes this definition before the
// import library's).
extern "C" {
extern decltype(&RecordingDeviceIoControl) g_deviceIoControlImport __asm__(
    "__imp__DeviceIoControl@32");
decltype(&RecordingDeviceIoControl) g_deviceIoControlImport = &RecordingDeviceIoControl;
}

namespace {

// "a1 b2 ..." -> bytes.
Bytes Hex(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
    out.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// A session open on a WMI-mapped device whose handle only the double sees.
class AcpiRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    g_requests.clear();
    g_answer = Hex("05 00 00 00");
    g_acpiSession = {kAcpiDeviceWmi, kDeviceHandle, FALSE, 0};
  }
  void TearDown() override { g_acpiSession = {}; }

  const HANDLE kDeviceHandle = reinterpret_cast<HANDLE>(0x1234);
};

struct PacketCase {
  const char* name;
  std::function<BOOL(DWORD*)> call;
  DWORD code;
  const char* bytes;
  DWORD outSize;
};

TEST_F(AcpiRequests, EachCallSendsItsPacketOnTheSessionsHandle) {
  const PacketCase cases[] = {
      {"DEVS", [](DWORD* r) { return AcpiSetDeviceValue(0x00020021, 1, r); }, 0x0022240C,
       "44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00", 1024},
      {"DSTS", [](DWORD* r) { return AcpiGetDeviceStatus(0x00120031, r); }, 0x0022240C,
       "44 53 54 53 04 00 00 00 31 00 12 00", 1024},
      {"NoArg", [](DWORD* r) { return AcpiCallNoArg(0x44434241, r); }, 0x0022240C,
       "41 42 43 44 04 00 00 00 00 00 00 00", 1024},
      {"TwoArgs", [](DWORD* r) { return AcpiCallTwoArgs(0x11111111, 0xFFFFFFFF, 0, r); },
       0x0022240C, "11 11 11 11 08 00 00 00 ff ff ff ff 00 00 00 00", 1024},
      {"Eval", [](DWORD* r) { return AcpiEvalMethod(0x41424344, r); }, 0x00222404,
       "01 00 00 00 44 43 42 41 00 00 00 00 00 00 00 00 00 00 00 00", 768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_requests.clear();
    DWORD result = 0;
    EXPECT_TRUE(c.call(&result));
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].handle, kDeviceHandle);
    EXPECT_EQ(g_requests[0].code, c.code);
    EXPECT_EQ(g_requests[0].input, Hex(c.bytes));
    EXPECT_EQ(g_requests[0].outSize, c.outSize);
  }
}

TEST_F(AcpiRequests, AnIntegerEvaluationCarriesItsRecordByAddressOrInsideThePacket) {
  const Bytes record = Hex("00 00 04 00 78 56 34 12");
  DWORD value = 0;

  // A 32-bit process on a 32-bit system: the packet holds the record's 32-bit address.
  EXPECT_TRUE(AcpiEvalMethodInt(0x41424344, 0x12345678, &value));
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].code, kIoctlEval);
  ASSERT_EQ(g_requests[0].input.size(), 20u);
  EXPECT_EQ(Bytes(g_requests[0].input.begin(), g_requests[0].input.begin() + 16),
            Hex("02 00 00 00 44 43 42 41 01 00 00 00 08 00 00 00"));
  EXPECT_EQ(g_requests[0].record, record);

  // Under WOW64 the record travels inside the packet.
  g_acpiSession.wow64 = TRUE;
  EXPECT_TRUE(AcpiEvalMethodInt(0x41424344, 0x12345678, &value));
  ASSERT_EQ(g_requests.size(), 2u);
  EXPECT_EQ(g_requests[1].input,
            Hex("02 00 00 00 44 43 42 41 01 00 00 00 08 00 00 00 00 00 04 00 78 56 34 12"));
}

TEST_F(AcpiRequests, TheResultIsTheAnswersFirstDwordOrZeroForAShortAnswer) {
  const struct {
    const char* answer;
    DWORD result;
  } cases[] = {{"01 02 03 04 05", 0x04030201}, {"01 02", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    g_answer = Hex(c.answer);
    DWORD result = 0xDEADBEEF;
    EXPECT_TRUE(AcpiGetDeviceStatus(0x00120031, &result));
    EXPECT_EQ(result, c.result);
  }
}

// Wine's own SetupAPI lists no ACPI utility device, and no driver answers the device opened (the
// tests' prefix runs the control driver under its own name, so a name no driver makes stands for
// a system without it): the session records kind none and a failed open, and nothing is sent.
TEST(AcpiOnWin32, OpenWithoutTheDriverFailsAndSendsNothing) {
  g_requests.clear();
  EXPECT_EQ(AcpiDetectDevice(), kAcpiDeviceNone);
  EXPECT_FALSE(AcpiOpen(L"\\\\.\\QVNACPI_ABSENT"));
  AcpiDeviceKind kind = -1;
  HANDLE handle = nullptr;
  BOOL wow64 = TRUE;
  AcpiGetState(&kind, &handle, &wow64, nullptr);
  EXPECT_EQ(kind, kAcpiDeviceNone);
  EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
  // The tests' prefix is a 32-bit system.
  EXPECT_FALSE(wow64);
  EXPECT_FALSE(AcpiClose());
  DWORD status = 0;
  EXPECT_FALSE(AcpiGetDeviceStatus(0x00120031, &status));
  EXPECT_TRUE(g_requests.empty());
  g_acpiSession = {};
}

}  // namespace
