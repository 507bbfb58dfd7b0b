// The Linux host's system devices: the ACPI devices the kernel lists under
// <root>/sys/bus/acpi/devices, and the kernel's word size (its device files are in
// linux_device_socket.cpp).
//
// Each entry of that folder ("PNP0C14:01") becomes a device with enumerator "ACPI" and instance
// id "ACPI\<hid>\<uid>": <hid> from the entry's `hid` file (the name before ':' when the file is
// missing), <uid> from its `uid` file, or, for a device without a uid, the kernel's instance
// number after the ':' (two hexadecimal digits) written in decimal, so "PNP0C14:01" without a
// uid is "ACPI\PNP0C14\1". Entries are listed in name order so every walk meets them in the same
// order. No folder: the list is not available.
#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "host/linux_host.h"
#include "internal/utf.h"

namespace platform {
namespace {

// The first line of a small sysfs attribute, without its line end; empty when unreadable.
std::string ReadAttribute(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// "01" -> "1"; a suffix that is not hexadecimal is kept as it is.
std::string InstanceNumber(const std::string& suffix) {
  if (suffix.empty() || suffix.size() > 8 ||
      suffix.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return suffix;
  }
  return std::to_string(std::stoul(suffix, nullptr, 16));
}

}  // namespace

bool LinuxHost::Is64BitKernel() {
  utsname names{};
  if (uname(&names) != 0) return sizeof(void*) == 8;
  const std::string machine = names.machine;
  // x86_64, aarch64, ppc64(le), riscv64, mips64, sparc64, loongarch64; s390x says it otherwise.
  return machine.find("64") != std::string::npos || machine == "s390x";
}

std::optional<std::vector<DeviceRecord>> LinuxHost::SystemDevices() {
  const std::filesystem::path folder = m_root / "sys/bus/acpi/devices";
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::vector<DeviceRecord> devices;
  for (const std::string& name : names) {
    const std::size_t colon = name.find(':');
    std::string hid = ReadAttribute(folder / name / "hid");
    if (hid.empty()) hid = name.substr(0, colon);
    std::string uid = ReadAttribute(folder / name / "uid");
    if (uid.empty())
      uid = colon == std::string::npos ? "0" : InstanceNumber(name.substr(colon + 1));
    devices.push_back({u"ACPI", Utf8ToUtf16("ACPI\\" + hid + "\\" + uid)});
  }
  return devices;
}

}  // namespace platform
