// The simulated driver's request checks and answers (see sim_requests.h). Freestanding: it is
// compiled into the Windows kernel driver as well as into acpi_sim.
#include "sim/sim_requests.h"

#include "sim/sim_codes.h"

namespace sim {
namespace {

// Checks and answers one request packet against the firmware state. AnswerRequest first uses up a
// told failure, then picks AnswerWmiCall or AnswerEval by code; each validates its input before
// reading further and writes at most outSize bytes. Callers size the buffer with AnswerCapacity
// first, using the same Misbehaviour, because answering clears the flags that the size depends on.
RequestAnswer Fail(std::uint32_t error) {
  return RequestAnswer{error, 0};
}

std::size_t Smaller(std::size_t a, std::size_t b) {
  return a < b ? a : b;
}

void Copy(unsigned char* to, const unsigned char* from, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) to[i] = from[i];
}

// Writes an evaluation output of `count` and `records` to out, cut to outSize bytes; answers how
// many bytes it wrote.
std::uint32_t WriteEvalOutput(std::uint32_t count, const unsigned char* records,
                              std::size_t recordBytes, std::uint32_t outSize, unsigned char* out) {
  unsigned char header[kEvalOutputHeader];
  WriteU32(header, kEvalOutputSignature);
  // States the full length even when the output is cut: one 8-byte record gives 20, and with
  // outSize 16 only 12 + 4 bytes are written.
  WriteU32(header + 4, kEvalOutputHeader + static_cast<std::uint32_t>(recordBytes));
  WriteU32(header + 8, count);
  std::size_t headerBytes = Smaller(kEvalOutputHeader, outSize);
  Copy(out, header, headerBytes);
  // headerBytes is never above outSize, so the subtraction cannot wrap.
  std::size_t recordsKept = Smaller(recordBytes, outSize - headerBytes);
  if (recordsKept > 0) Copy(out + headerBytes, records, recordsKept);
  return static_cast<std::uint32_t>(headerBytes + recordsKept);
}

RequestAnswer AnswerWmiCall(FirmwareState& firmware, Misbehaviour& next, const unsigned char* in,
                            std::size_t inSize, std::uint32_t outSize, unsigned char* out) {
  // Must come first: it covers both header reads and keeps inSize - 8 below from wrapping.
  if (inSize < 8) return Fail(kErrorInvalidParameter);
  std::uint32_t method = ReadU32(in);
  std::uint32_t n = ReadU32(in + 4);
  // The count must match exactly: a 16-byte "DEVS" packet has to say 8.
  if (n != inSize - 8) return Fail(kErrorInvalidParameter);
  const unsigned char* args = in + 8;

  std::uint32_t result;
  if (method == kMethodDsts) {
    // Longer argument lists pass; bytes after the ones read are ignored.
    if (n < 4) return Fail(kErrorInvalidParameter);
    result = firmware.DeviceStatus(ReadU32(args));
  } else if (method == kMethodDevs) {
    if (n < 8) return Fail(kErrorInvalidParameter);
    if (!firmware.SetDeviceStatus(ReadU32(args), ReadU32(args + 4))) {
      return Fail(kErrorNotEnoughMemory);
    }
    result = 1;
  } else {
    return Fail(kErrorInvalidFunction);
  }
  if (outSize < 4) return Fail(kErrorInsufficientBuffer);

  unsigned char answer[8];
  WriteU32(answer, result);
  WriteU32(answer + 4, kFillerDword);
  std::size_t bytes = 4;
  if (next.wmiBytesNext != 0) {
    // A told length is still cut to the caller's area: 8 with outSize 6 gives 6 bytes.
    bytes = Smaller(Smaller(next.wmiBytesNext, sizeof answer), outSize);
    // Cleared only here, so a call refused by the checks above leaves the told length pending.
    next.wmiBytesNext = 0;
  }
  Copy(out, answer, bytes);
  return RequestAnswer{0, static_cast<std::uint32_t>(bytes)};
}

RequestAnswer AnswerEval(FirmwareState& firmware, Misbehaviour& next, const unsigned char* in,
                         std::size_t inSize, std::uint32_t outSize, unsigned char* out) {
  if (inSize != 20 && inSize != 24) return Fail(kErrorInvalidParameter);
  std::uint32_t form = ReadU32(in);
  std::uint32_t name = ReadU32(in + 4);
  std::uint32_t count = ReadU32(in + 8);
  std::uint32_t argBytes = ReadU32(in + 12);
  bool formOne = form == 1 && inSize == 20 && count == 0 && argBytes == 0;
  // In the 20-byte form the last four bytes are the caller's address and are never followed. In
  // the 24-byte form they are the inline record's head, which must be 0x00040000: length 4 above
  // type 0.
  bool formTwo = form == 2 && count == 1 && argBytes == 8 &&
                 (inSize == 20 || ReadU32(in + 16) == (4u << 16 | kEvalArgumentInteger));
  if (!formOne && !formTwo) return Fail(kErrorInvalidParameter);

  // Comes before the method lookup and the size check, so a told output is answered even for an
  // unknown method and is cut, not refused, in a small area.
  if (next.evalNext) {
    next.evalNext = false;
    return RequestAnswer{
        0, WriteEvalOutput(next.evalCount, next.evalRecords, next.evalRecordBytes, outSize, out)};
  }
  std::uint32_t value = 0;
  if (!firmware.MethodValue(name, &value)) return Fail(kErrorInvalidFunction);
  unsigned char record[8];
  WriteU32(record, 4u << 16 | kEvalArgumentInteger);  // type 0, data length 4
  WriteU32(record + 4, value);
  // Needs 12 + 8 = 20 bytes, so a normal evaluation output is never cut.
  if (outSize < kEvalOutputHeader + sizeof record) return Fail(kErrorInsufficientBuffer);
  return RequestAnswer{0, WriteEvalOutput(1, record, sizeof record, outSize, out)};
}

}  // namespace

// The base of 20 bytes covers a normal evaluation and the 8-byte WMI answer. With 100 told record
// bytes the result is 112, or 64 if outSize is 64.
std::size_t AnswerCapacity(std::uint32_t outSize, const Misbehaviour& next) {
  std::size_t largest = kEvalOutputHeader + 8;
  if (next.evalNext && kEvalOutputHeader + next.evalRecordBytes > largest) {
    largest = kEvalOutputHeader + next.evalRecordBytes;
  }
  return Smaller(largest, outSize);
}

RequestAnswer AnswerRequest(FirmwareState& firmware, Misbehaviour& next, std::uint32_t code,
                            const unsigned char* in, std::size_t inSize, std::uint32_t outSize,
                            unsigned char* out) {
  // Tested before the code, so even an unknown request uses up the failure, while a told short
  // answer or evaluation stays pending.
  if (next.failNext) {
    next.failNext = false;
    return Fail(next.failError);
  }
  if (code == kIoctlWmiCall) return AnswerWmiCall(firmware, next, in, inSize, outSize, out);
  if (code == kIoctlEval) return AnswerEval(firmware, next, in, inSize, outSize, out);
  return Fail(kErrorInvalidFunction);
}

}  // namespace sim
