// libFuzzer target: driver answers are outside input. Feeds arbitrary bytes as an EvalOutput to
// AcpiGetOutputArgument, and as the driver's answer (with an arbitrary claimed byte count) to
// the evaluation and WMI-style roads. Every buffer is a heap block of exactly its size, so the
// sanitizers see any access outside it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "acpi/acpi_access.h"
#include "platform/scripted_host.h"

namespace {

struct Answer {
  std::vector<BYTE> bytes;
  DWORD claimed = 0;
  bool fail = false;
};

Answer g_answer;

class FuzzedDriver : public platform::DeviceEndpoint {
 public:
  bool Control(DWORD, const BYTE*, DWORD, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD* error) override {
    if (g_answer.fail) {
      *error = ERROR_GEN_FAILURE;
      return false;
    }
    std::copy_n(g_answer.bytes.begin(), std::min<std::size_t>(outSize, g_answer.bytes.size()), out);
    *returned = g_answer.claimed;
    return true;
  }
};

// A machine with a WMI-mapped device (both roads open) and the fuzzed driver, opened once.
void OpenOnce() {
  static platform::ScriptedHost host;
  static bool opened = [] {
    host.devices = std::vector<platform::DeviceRecord>{{u"ACPI", u"ACPI\\PNP0C14\\QVN"}};
    host.deviceFiles[u"QVNACPI"] = [] { return std::make_unique<FuzzedDriver>(); };
    platform::SetHost(&host);
    return AcpiOpen(nullptr) != FALSE;
  }();
  if (!opened) __builtin_trap();
}

DWORD Take32(const BYTE*& data, std::size_t& size) {
  DWORD v = 0;
  for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) v |= static_cast<DWORD>(*data) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const BYTE* data, std::size_t size) {
  OpenOnce();
  const DWORD position = Take32(data, size);
  const DWORD capacity = Take32(data, size) % 1100;
  const DWORD claimed = Take32(data, size);
  const DWORD selector = Take32(data, size);

  // The output-record walk on its own, over an area of exactly 768 bytes.
  auto area = std::make_unique<BYTE[]>(kEvalOutputSize);
  std::memset(area.get(), 0, kEvalOutputSize);
  std::memcpy(area.get(), data, std::min<std::size_t>(size, kEvalOutputSize));
  auto destination = std::make_unique<BYTE[]>(capacity + 1);
  AcpiGetOutputArgument(area.get(), destination.get(), position, capacity);

  // The same bytes as the driver's answer.
  g_answer.bytes.assign(data, data + size);
  g_answer.claimed = (selector & 1) ? claimed : static_cast<DWORD>(size);
  g_answer.fail = (selector & 0x10) != 0;
  DWORD value = 0;
  AcpiEvalMethod(position, &value);
  AcpiEvalMethodInt(position, claimed, &value);
  AcpiCallOneArg(kMethodDsts, position, &value);
  auto output = std::make_unique<BYTE[]>(capacity + 1);
  DWORD copied = capacity;
  const BYTE argument[4] = {};
  if (AcpiCallMethod(kMethodDsts, argument, sizeof(argument), output.get(), &copied) &&
      copied > capacity) {
    __builtin_trap();  // never more than the caller's capacity
  }
  return 0;
}
