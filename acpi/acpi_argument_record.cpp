// The argument record of a 32-bit evaluation request travels by its 32-bit address (the driver
// reads it from the caller's memory), so it must live where such an address reaches it.
//
// In the 32-bit programs every address qualifies and the record is a static area. A build with
// wider addresses (the 64-bit test and fuzzing builds on x86-64 Linux) keeps it in one page
// mapped below 4 GiB (MAP_32BIT) for the life of the process; where such a page cannot be had,
// there is no area and the evaluation is refused rather than sent with a cut-down address.
#include "acpi/acpi_argument_record.h"

#include <cstdint>

#if UINTPTR_MAX > 0xFFFFFFFFu
#include <sys/mman.h>
#endif

BYTE* AcpiArgumentRecordArea() {
#if UINTPTR_MAX <= 0xFFFFFFFFu
  static BYTE record[kEvalArgumentSize];
  return record;
#elif defined(MAP_32BIT)
  static BYTE* const page = [] {
    void* p =
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    if (p == MAP_FAILED || reinterpret_cast<std::uintptr_t>(p) > 0xFFFFFFFFu - 4096) {
      return static_cast<BYTE*>(nullptr);
    }
    return static_cast<BYTE*>(p);
  }();
  return page;
#else
  return nullptr;
#endif
}
