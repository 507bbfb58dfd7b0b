// The legacy evaluation: its three packet layouts, the value read from the output's argument
// list, and AcpiGetOutputArgument's walk over records that the driver sent.
#include "acpi/acpi_session_record.h"
#include "acpi_fixture.h"

namespace acpitest {
namespace {

// Checks the packet bytes that the evaluation calls send to the scripted driver, then the value
// they hand back. The small builders below lay out an answer area, so a case is stated as a count
// plus its records and not as a full block of bytes. The fixture's driver is the shared state: a
// test sets its answer or failure before the call and reads the recorded request afterwards. The
// argument walk is tested apart from the session, on a bare buffer with no device open.
constexpr DWORD kMethodSta = 0x4154535F;  // "_STA"

// An EvalOutput area: two unread dwords, the count, then the records given as bytes.
Bytes Output(DWORD count, const Bytes& records) {
  Bytes out(kEvalOutputSize, 0);
  // The count is stored little-endian at offset 8, and the records begin at 12. That leaves 756
  // bytes for records, which the caller must not exceed because the copy has no check of its own.
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<BYTE>(count >> (8 * i));
  std::copy(records.begin(), records.end(), out.begin() + 12);
  return out;
}

// A record header: type and data length.
Bytes Header(WORD type, WORD length) {
  return {static_cast<BYTE>(type), static_cast<BYTE>(type >> 8), static_cast<BYTE>(length),
          static_cast<BYTE>(length >> 8)};
}

// Builds a type 0 record whose data is all one byte. A record takes 4 + length bytes but at least
// 8, so length 2 gives 8 bytes and length 96 gives 100.
Bytes Record(WORD length, BYTE fill) {
  Bytes r = Header(0, length);
  r.resize(length <= 4 ? 8 : 4 + length, fill);
  return r;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(AcpiTest, EvalMethodSendsFormOne) {
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  DWORD value = 0;
  EXPECT_TRUE(AcpiEvalMethod(kMethodSta, &value));
  ASSERT_EQ(driver.requests.size(), 1u);
  EXPECT_EQ(driver.requests[0].code, kIoctlEval);
  // The method name 0x4154535F goes out low byte first as 5f 53 54 41. The 12 bytes after it must
  // be zero, so stale memory in the packet would fail the comparison.
  EXPECT_EQ(driver.requests[0].input,
            Hex("01 00 00 00 5f 53 54 41 00 00 00 00 00 00 00 00 00 00 00 00"));
  EXPECT_EQ(driver.requests[0].outSize, kEvalOutputSize);
}

TEST_F(AcpiTest, EvalMethodIntCarriesTheRecordByAddressInThe32BitLayout) {
  host.kernel64 = false;  // no WOW64 for a 32-bit build; a 64-bit build never has it
  ASSERT_TRUE(OpenWith({kWmiDevice}));
  ASSERT_FALSE(State().wow64);
  DWORD value = 0;
  EXPECT_TRUE(AcpiEvalMethodInt(kMethodSta, 0xA1B2C3D4, &value));
  ASSERT_EQ(driver.requests.size(), 1u);
  const Request& r = driver.requests[0];
  ASSERT_EQ(r.input.size(), 20u);
  // Only the first 16 bytes are compared, because the last 4 hold an address that can differ from
  // run to run. The driver follows that address while the request is running and keeps a copy of
  // the record, which is checked below.
  EXPECT_EQ(Bytes(r.input.begin(), r.input.begin() + 16),
            Hex("02 00 00 00 5f 53 54 41 01 00 00 00 08 00 00 00"));
  EXPECT_EQ(r.record, Hex("00 00 04 00 d4 c3 b2 a1"));
}

// Here the 8 record bytes follow the same 16-byte start directly, so the packet is 24 bytes long
// and holds no address. The flag has to be forced after the open, since an open sets it afresh.
TEST_F(AcpiTest, EvalMethodIntCarriesTheRecordInsideThePacketUnderWow64) {
  host.kernel64 = true;
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  // A 64-bit build never runs under WOW64; the layout is chosen by the session's flag alone.
  if (sizeof(void*) == 8) g_acpiSession.wow64 = TRUE;
  ASSERT_TRUE(State().wow64);
  DWORD value = 0;
  EXPECT_TRUE(AcpiEvalMethodInt(kMethodSta, 0xA1B2C3D4, &value));
  ASSERT_EQ(driver.requests.size(), 1u);
  EXPECT_EQ(driver.requests[0].input,
            Hex("02 00 00 00 5f 53 54 41 01 00 00 00 08 00 00 00 00 00 04 00 d4 c3 b2 a1"));
}

// The value is taken whatever the record's type, and a full dword is read even when the length
// says 2 bytes. A count of 0 gives 0 although record bytes are present. Records over 100 bytes
// also give 0 with a successful result: length 96 makes 100 bytes and is read, length 97 makes 101
// and is not.
TEST_F(AcpiTest, ValueIsTheFirstRecordsFirstDataDword) {
  const struct {
    const char* name;
    bool fail;
    Bytes output;
    BOOL result;
    DWORD value;
  } cases[] = {
      {"integer", false, Output(1, Hex("00 00 04 00 44 33 22 11")), TRUE, 0x11223344},
      {"no records", false, Output(0, Hex("00 00 04 00 44 33 22 11")), TRUE, 0},
      {"two bytes of data", false, Output(1, Hex("00 00 02 00 44 33 22 11")), TRUE, 0x11223344},
      {"other type", false, Output(2, Hex("02 00 04 00 01 00 00 00")), TRUE, 1},
      {"record of 100 bytes", false, Output(1, Record(96, 0x5A)), TRUE, 0x5A5A5A5A},
      {"record of 101 bytes", false, Output(1, Record(97, 0x5A)), TRUE, 0},
      {"record of 204 bytes", false, Output(1, Record(200, 0x5A)), TRUE, 0},
      {"request failed", true, Output(1, Hex("00 00 04 00 44 33 22 11")), FALSE, 0},
  };
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driver.fail = c.fail;
    driver.error = ERROR_GEN_FAILURE;
    driver.answer = c.output;
    for (int form = 0; form < 2; ++form) {
      // The odd start value shows that the call stores 0 itself in the zero cases, including the
      // failed request, and does not just leave the variable alone.
      DWORD value = 0xDEAD;
      EXPECT_EQ(
          form == 0 ? AcpiEvalMethod(kMethodSta, &value) : AcpiEvalMethodInt(kMethodSta, 7, &value),
          c.result);
      EXPECT_EQ(value, c.value);
    }
  }
}

// The second answer is empty, so the driver writes nothing to the output area but still reports
// success. Without the clearing, the count and value of the first answer could be read again as
// 0x11223344.
TEST_F(AcpiTest, EvalOutputAreaIsClearedBeforeEachRequest) {
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  driver.answer = Output(1, Hex("00 00 04 00 44 33 22 11"));
  DWORD value = 0;
  ASSERT_TRUE(AcpiEvalMethod(kMethodSta, &value));
  // A driver that answers nothing leaves a count of 0, not the previous answer.
  driver.answer.clear();
  EXPECT_TRUE(AcpiEvalMethod(kMethodSta, &value));
  EXPECT_EQ(value, 0u);
}

TEST_F(AcpiTest, FailedEvaluationRecordsTheError) {
  ASSERT_TRUE(OpenWith({kLegacyDevice}));
  driver.fail = true;
  driver.error = ERROR_NOT_SUPPORTED;
  DWORD value = 0xDEAD;
  EXPECT_FALSE(AcpiEvalMethodInt(kMethodSta, 1, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(State().lastError, ERROR_NOT_SUPPORTED);
}

// One call of the walk: the position counts records from 0, and the capacity is the size of the
// caller's buffer. The copied bytes are the whole record with its header, and matter only when ok
// is true.
struct ExtractCase {
  const char* name;
  Bytes output;
  DWORD position;
  DWORD capacity;
  bool ok;
  Bytes copied;
};

// The walk reads only inside the 768-byte area: the area is a buffer of exactly that size, so a
// sanitizer build catches any read past it.
TEST(AcpiGetOutputArgument, WalksRecordsInsideTheOutputAreaOnly) {
  const Bytes r8 = Hex("00 00 02 00 aa bb cc dd");           // data length 2: 8 bytes
  const Bytes r14 = Join({Header(0, 10), Bytes(10, 0x77)});  // 14 bytes
  const Bytes big = Join({Header(0, 750), Bytes(750, 1)});   // 754 bytes: ends at 766
  // Records start at offset 12, so length 752 ends at 12 + 4 + 752 = 768 and fits, while 753 ends
  // one byte past. After the 754-byte record only 2 bytes remain, too few for another 4-byte
  // header. With the huge count, position 0xFFFFFFF0 is still below the count, so only the area's
  // end can stop the walk. Length 0xFFFF plus 4 would wrap to 3 in 16 bits.
  const ExtractCase cases[] = {
      {"first", Output(2, Join({r8, r14})), 0, 100, true, r8},
      {"second", Output(2, Join({r8, r14})), 1, 100, true, r14},
      {"third after two", Output(3, Join({r8, r14, r8})), 2, 100, true, r8},
      {"position at count", Output(2, Join({r8, r14})), 2, 100, false, {}},
      {"count zero", Output(0, r8), 0, 100, false, {}},
      {"capacity one short", Output(2, Join({r8, r14})), 1, 13, false, {}},
      {"capacity exact", Output(2, Join({r8, r14})), 1, 14, true, r14},
      {"record ends at the area's end", Output(1, Join({Header(0, 752), Bytes(752, 2)})), 0, 1000,
       true, Join({Header(0, 752), Bytes(752, 2)})},
      {"record ends past the area", Output(1, Join({Header(0, 753)})), 0, 1000, false, {}},
      {"header past the area", Output(2, big), 1, 1000, false, {}},
      {"huge count and position", Output(0xFFFFFFFF, {}), 0xFFFFFFF0, 1000, false, {}},
      {"length 0xFFFF", Output(1, Header(0, 0xFFFF)), 0, 0xFFFFFFFF, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.output.size(), kEvalOutputSize);
    auto area = std::make_unique<BYTE[]>(kEvalOutputSize);
    std::copy(c.output.begin(), c.output.end(), area.get());
    // The capacity passed to the call can be 0xFFFFFFFF, so the real buffer is capped at 2000
    // bytes. That is enough, because no record inside the area exceeds 756 bytes.
    Bytes destination(std::min<DWORD>(c.capacity, 2000), 0xEE);
    EXPECT_EQ(AcpiGetOutputArgument(area.get(), destination.data(), c.position, c.capacity) != 0,
              c.ok);
    if (c.ok) {
      EXPECT_EQ(Bytes(destination.begin(), destination.begin() + c.copied.size()), c.copied);
      // The byte after the record must be untouched. With the exact capacity of 14 there is no
      // such byte to look at.
      if (destination.size() > c.copied.size()) {
        EXPECT_EQ(destination[c.copied.size()], 0xEE);
      }
    } else {
      // A refused record leaves the whole buffer as it was: a capacity of 13 for a 14-byte record
      // copies nothing, not the first 13 bytes.
      EXPECT_EQ(destination, Bytes(destination.size(), 0xEE));
    }
  }
}

}  // namespace
}  // namespace acpitest
