// The WMI-style road: packet bytes, results from short and long answers, the guards, failures
// and lastError, and the caller's capacity.
#include <functional>

#include "acpi/acpi_wmi.h"
#include "acpi_fixture.h"

namespace acpitest {
namespace {

// Checks the WMI-style calls from the packet they send to the result, error and buffer they leave
// behind. The tables hold calls as functions, so one loop can run operations with different
// parameters through the same checks. A call passes the session guards first, then reaches the
// scripted driver, whose recorded requests tell a refused call from one that was sent and failed.
// Tests therefore clear the requests and set the driver's answer before the call they look at.
struct PacketCase {
  const char* name;
  // The argument is where the call stores its result dword. The AcpiCallMethod entry ignores it
  // and uses a buffer of its own.
  std::function<BOOL(DWORD*)> call;
  const char* bytes;
};

TEST_F(AcpiTest, EachWmiCallSendsItsPacketToTheWmiRequest) {
  // A packet is the method, the byte length of the arguments, then the arguments, with the dwords
  // low byte first. A call with no argument still sends one zero dword and says length 4. Raw
  // arguments are not padded: 3 bytes give a length of 3 and a packet of 11 bytes.
  const PacketCase cases[] = {
      {"DEVS", [](DWORD* r) { return AcpiSetDeviceValue(0x00020021, 1, r); },
       "44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00"},
      {"DSTS", [](DWORD* r) { return AcpiGetDeviceStatus(0x00120031, r); },
       "44 53 54 53 04 00 00 00 31 00 12 00"},
      {"NoArg", [](DWORD* r) { return AcpiCallNoArg(0x44434241, r); },
       "41 42 43 44 04 00 00 00 00 00 00 00"},
      {"OneArg", [](DWORD* r) { return AcpiCallOneArg(0x01020304, 0xA1B2C3D4, r); },
       "04 03 02 01 04 00 00 00 d4 c3 b2 a1"},
      {"TwoArgs", [](DWORD* r) { return AcpiCallTwoArgs(0x11111111, 0xFFFFFFFF, 0, r); },
       "11 11 11 11 08 00 00 00 ff ff ff ff 00 00 00 00"},
      {"Method",
       [](DWORD*) {
         const BYTE args[3] = {7, 8, 9};
         BYTE out[4];
         DWORD capacity = 4;
         return AcpiCallMethod(0x53545344, args, 3, out, &capacity);
       },
       "44 53 54 53 03 00 00 00 07 08 09"},
  };
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  driver.answer = Hex("05 00 00 00");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver keeps requests across the loop, so without this the count of 1 below would hold
    // only for the first case.
    driver.requests.clear();
    DWORD result = 0;
    EXPECT_TRUE(c.call(&result));
    ASSERT_EQ(driver.requests.size(), 1u);
    EXPECT_EQ(driver.requests[0].code, kIoctlWmiCall);
    EXPECT_EQ(driver.requests[0].input, Hex(c.bytes));
    // The request offers the full output size whatever the caller's own capacity is, even for the
    // call with a 4-byte buffer.
    EXPECT_EQ(driver.requests[0].outSize, kWmiOutputSize);
  }
}

// Two returned bytes, 01 02, give 0 and not 0x0201, and the call still succeeds. A caller cannot
// tell a short answer from a real zero. Bytes after the fourth are ignored.
TEST_F(AcpiTest, ResultIsTheFirstDwordOrZeroWhenFewerThanFourBytesComeBack) {
  const struct {
    const char* answer;
    DWORD result;
  } cases[] = {
      {"01 00 00 00", 1},
      {"01 02 03 04 05 06 07 08", 0x04030201},
      {"ff ff ff ff", 0xFFFFFFFF},
      {"01 02", 0},
      {"", 0},
  };
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    driver.answer = Hex(c.answer);
    DWORD result = 0xDEAD;
    EXPECT_TRUE(AcpiCallOneArg(kMethodDsts, 0x00120031, &result));
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(AcpiTest, FailedRequestKeepsTheResultAndRecordsTheLatestError) {
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  driver.fail = true;
  driver.error = ERROR_GEN_FAILURE;
  DWORD result = 0xDEAD;
  EXPECT_FALSE(AcpiGetDeviceStatus(0x00120031, &result));
  // A failed WMI call leaves the result alone, whereas a failed evaluation stores 0. Callers that
  // share code between the two must not rely on either.
  EXPECT_EQ(result, 0xDEADu);
  EXPECT_EQ(State().lastError, ERROR_GEN_FAILURE);

  driver.fail = false;  // a success leaves the error
  driver.answer = Hex("01 00 00 00");
  EXPECT_TRUE(AcpiGetDeviceStatus(0x00120031, &result));
  // The last error is only meaningful right after a failure, since a later success does not reset
  // it.
  EXPECT_EQ(State().lastError, ERROR_GEN_FAILURE);

  driver.fail = true;  // the next failure overwrites it
  driver.error = ERROR_ACCESS_DENIED;
  EXPECT_FALSE(AcpiSetDeviceValue(0x00020021, 1, &result));
  EXPECT_EQ(State().lastError, ERROR_ACCESS_DENIED);
}

// Every guarded operation against every session state: sent or failed untouched.
TEST_F(AcpiTest, GuardsFailWithoutSendingOrChangingAnything) {
  // The road decides which kinds let a call through: WMI calls need kind 2, evaluations accept
  // kind 1 or 2.
  enum Road { kWmi, kEval };
  const struct {
    const char* name;
    Road road;
    std::function<BOOL(DWORD*)> call;
  } operations[] = {
      {"CallMethod", kWmi,
       [](DWORD* out) {
         BYTE args[4] = {};
         DWORD capacity = 4;
         return AcpiCallMethod(1, args, 4, reinterpret_cast<BYTE*>(out), &capacity);
       }},
      {"CallNoArg", kWmi, [](DWORD* out) { return AcpiCallNoArg(1, out); }},
      {"CallOneArg", kWmi, [](DWORD* out) { return AcpiCallOneArg(1, 2, out); }},
      {"CallTwoArgs", kWmi, [](DWORD* out) { return AcpiCallTwoArgs(1, 2, 3, out); }},
      {"GetDeviceStatus", kWmi, [](DWORD* out) { return AcpiGetDeviceStatus(1, out); }},
      {"SetDeviceValue", kWmi, [](DWORD* out) { return AcpiSetDeviceValue(1, 2, out); }},
      {"EvalMethod", kEval, [](DWORD* out) { return AcpiEvalMethod(1, out); }},
      {"EvalMethodInt", kEval, [](DWORD* out) { return AcpiEvalMethodInt(1, 2, out); }},
  };
  enum Setup { kClosed, kFailedOpen, kOpenNone, kOpenLegacy, kOpenWmi };
  const struct {
    const char* name;
    Setup state;
    bool wmiOpen;
    bool evalOpen;
  } states[] = {
      {"closed", kClosed, false, false},   {"failed open", kFailedOpen, false, false},
      {"kind 0", kOpenNone, false, false}, {"kind 1", kOpenLegacy, false, true},
      {"kind 2", kOpenWmi, true, true},
  };
  for (const auto& s : states) {
    for (const auto& op : operations) {
      SCOPED_TRACE(std::string(s.name) + " " + op.name);
      // The round before may have left the session open. Closing it first lets this round's setup
      // start from a closed one.
      AcpiClose();
      // The failed open below empties this map, and later rounds need the driver again, so a copy
      // is kept for putting it back.
      auto served = host.deviceFiles;
      switch (s.state) {
        case kClosed:
          // Opening and closing leaves kind 2 with a null handle, so only a test of the handle can
          // refuse the call. The failed open does the same with INVALID_HANDLE_VALUE, and the open
          // without devices is the reverse: a good handle with kind 0.
          OpenWith({kWmiDevice});
          AcpiClose();
          break;
        case kFailedOpen:
          host.deviceFiles.clear();
          OpenWith({kWmiDevice});
          host.deviceFiles = served;
          break;
        case kOpenNone:
          OpenWith({});
          break;
        case kOpenLegacy:
          OpenWith({kLegacyDevice});
          break;
        case kOpenWmi:
          OpenWith({kWmiDevice});
          break;
      }
      driver.requests.clear();
      driver.fail = true;  // a request that is sent fails, so lastError shows it
      driver.error = 0x1234;
      // Taken after the setup, so any difference found later comes from the operation itself.
      const AcpiSession before = State();
      DWORD out = 0xDEAD;
      const BOOL result = op.call(&out);
      const bool open = op.road == kWmi ? s.wmiOpen : s.evalOpen;
      // The result is false on both paths, because the driver fails whatever it gets. The request
      // count on the next line is what tells a refusal from a sent request.
      EXPECT_FALSE(result);
      EXPECT_EQ(driver.requests.size(), open ? 1u : 0u);
      if (!open) {
        EXPECT_EQ(out, 0xDEADu);
        AcpiSession after = State();
        EXPECT_EQ(std::tie(after.kind, after.handle, after.wow64, after.lastError),
                  std::tie(before.kind, before.handle, before.wow64, before.lastError));
      } else {
        EXPECT_EQ(State().lastError, 0x1234u);
      }
      driver.fail = false;
    }
  }
}

// The copied count is the smallest of the capacity, the reported count and the 1024-byte output
// area. A driver that claims 70000 bytes must not make the call read past that area, so a capacity
// of 2000 still gets 1024.
TEST_F(AcpiTest, CallMethodCopiesTheSmallerOfCapacityAndReturnedCount) {
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  Bytes answer(kWmiOutputSize);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<BYTE>(i * 7);
  const struct {
    DWORD capacity;
    DWORD returned;  // as the driver reports it
    DWORD copied;
  } cases[] = {
      {0, 10, 0}, {4, 10, 4}, {2000, 10, 10}, {2000, 1024, 1024}, {2000, 70000, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    // The driver writes the full answer but reports only the claimed count. In the case of
    // capacity 2000 and count 10, byte 10 of the area is 70, so copying too much would overwrite
    // the 0xEE checked below.
    driver.answer = answer;
    driver.claimAnswerSize = false;
    driver.claimed = c.returned;
    Bytes out(c.capacity + 1, 0xEE);  // one guard byte past the capacity
    DWORD capacity = c.capacity;
    const BYTE arg[4] = {};
    ASSERT_TRUE(AcpiCallMethod(kMethodDsts, arg, 4, out.data(), &capacity));
    // The capacity goes in as the buffer's size and comes back as the number of bytes copied, so
    // it must be set again before another call.
    EXPECT_EQ(capacity, c.copied);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + c.copied, answer.begin()));
    EXPECT_EQ(out[c.copied], 0xEE);
  }
}

TEST_F(AcpiTest, FailedCallMethodLeavesBufferAndCapacity) {
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  driver.fail = true;
  driver.error = ERROR_INVALID_FUNCTION;
  BYTE out[4] = {1, 2, 3, 4};
  DWORD capacity = 4;
  // One buffer serves as both arguments and output, and after the failure it must still hold the
  // arguments.
  EXPECT_FALSE(AcpiCallMethod(kMethodDsts, out, 4, out, &capacity));
  EXPECT_EQ(capacity, 4u);
  EXPECT_EQ(out[0], 1);
}

// The internal call leaves the checks of kind and handle to its callers. It still records a failed
// request in the last error, as the end of this test shows.
TEST_F(AcpiTest, SendWmiCallUsesTheHandleWithoutTestingIt) {
  OpenWith({});  // kind 0: the guarded calls would refuse; the internal one does not
  driver.answer = Hex("09 00 00 00");
  BYTE out[4];
  DWORD capacity = 4;
  const BYTE arg[4] = {};
  EXPECT_TRUE(AcpiSendWmiCall(kMethodDsts, arg, 4, out, &capacity));
  EXPECT_EQ(driver.requests.size(), 1u);
  AcpiClose();
  // Closed: the request goes to a handle that is not open and fails like any request.
  EXPECT_FALSE(AcpiSendWmiCall(kMethodDsts, arg, 4, out, &capacity));
  EXPECT_EQ(State().lastError, ERROR_INVALID_HANDLE);
}

TEST_F(AcpiTest, ArgumentListsTooLongForTheLengthFieldAreNeverSent) {
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  const DWORD lastError = State().lastError;
  const BYTE arg[4] = {};
  // Adding the 8 header bytes wraps in 32 bits: 0xFFFFFFF8 becomes 0 and 0xFFFFFFFF becomes 7. The
  // length has to be refused before the arguments are read, since only 4 bytes exist here.
  for (DWORD n : {0xFFFFFFF8u, 0xFFFFFFFFu}) {
    BYTE out[4];
    DWORD capacity = 4;
    EXPECT_FALSE(AcpiCallMethod(kMethodDsts, arg, n, out, &capacity));
  }
  EXPECT_TRUE(driver.requests.empty());
  // A refused length is not a device failure, so the caller sees FALSE with the last error
  // unchanged.
  EXPECT_EQ(State().lastError, lastError);
}

}  // namespace
}  // namespace acpitest
