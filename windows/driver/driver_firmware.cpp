// The kernel driver's firmware tables.
#include "driver/driver_firmware.h"

namespace qvnacpi {
namespace {

// Keeps device statuses and method values in two fixed arrays that share one linear search and one
// insert-or-update. Each array's count marks its live entries, and slots beyond it are not read.
// Put searches before it appends, so a key occurs at most once and the first match is the only
// one.
template <typename Entry>
Entry* Find(Entry* entries, std::uint32_t count, std::uint32_t key) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (entries[i].key == key) return &entries[i];
  }
  return nullptr;
}

// Sets key to value, adding an entry when the key is new; false when the table is full.
template <typename Entry>
bool Put(Entry* entries, std::uint32_t* count, std::uint32_t capacity, std::uint32_t key,
         std::uint32_t value) {
  if (Entry* found = Find(entries, *count, key)) {
    found->value = value;
    return true;
  }
  // Checked after the search, so a full table still takes a new value for a key it holds.
  if (*count == capacity) return false;
  entries[*count] = Entry{key, value};
  ++*count;
  return true;
}

}  // namespace

std::uint32_t DriverFirmware::DeviceStatus(std::uint32_t id) const {
  const Entry* found = Find(m_devices, m_deviceCount, id);
  return found != nullptr ? found->value : 0;
}

bool DriverFirmware::SetDeviceStatus(std::uint32_t id, std::uint32_t status) {
  return Put(m_devices, &m_deviceCount, kMaxDevices, id, status);
}

bool DriverFirmware::MethodValue(std::uint32_t name, std::uint32_t* value) const {
  const Entry* found = Find(m_methods, m_methodCount, name);
  if (found == nullptr) return false;
  *value = found->value;
  return true;
}

bool DriverFirmware::SetMethodValue(std::uint32_t name, std::uint32_t value) {
  return Put(m_methods, &m_methodCount, kMaxMethods, name, value);
}

void DriverFirmware::Clear() {
  // The old entries stay in the arrays, out of reach, until Put overwrites them.
  m_deviceCount = 0;
  m_methodCount = 0;
}

}  // namespace qvnacpi
