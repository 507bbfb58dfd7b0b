// The Linux host's system devices: the ACPI devices the kernel lists under
// <root>/sys/bus/acpi/devices, and the kernel's word size (its device files are in
// device_socket.cpp).
//
// Each entry of that folder ("PNP0C14:01") becomes a device with enumerator "ACPI" and instance
// id "ACPI\<hid>\<uid>": <hid> from the entry's `hid` file (the name before ':' when the file is
// missing), <uid> from its `uid` file, or, for a device without a uid, the kernel's instance
// number after the ':' (two hexadecimal digits) written in decimal, so "PNP0C14:01" without a
// uid is "ACPI\PNP0C14\1". Entries are listed in name order so every walk meets them in the same
// order. No folder: the list is not available.
//
// The folder is listed on every walk, so a device that comes or goes is seen at once. A
// device's attributes are fixed while it is present: sysfs makes a new entry, with a new inode
// number, for a device that is added again. So they are read only for an entry that is new
// since the previous walk, one whose name or inode number (as the listing itself gives it, with
// no further call per entry) was not there; a walk over unchanged devices costs the listing
// alone. The platform's device manager likewise answers from its tree in memory, not from the
// devices.
#include <dirent.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "linux/host.h"
#include "kernel/utf.h"

namespace platform {
namespace {

// Longest attribute read; sysfs attributes are at most a page.
constexpr std::size_t kMaxAttributeBytes = 4096;

struct Entry {
  std::string name;
  ino_t inode = 0;
};

struct KnownDevice {
  Entry entry;
  std::u16string instanceId;
};

// The devices of the latest walk in name order, for the folder that walk listed.
struct KnownDevices {
  std::mutex lock;
  std::string folder;
  std::vector<KnownDevice> devices;
};

KnownDevices& TheKnownDevices() {
  static KnownDevices known;
  return known;
}

// The first line of a small sysfs attribute, without its line end; empty when unreadable.
std::string ReadAttribute(int folderFd, const std::string& relative) {
  int fd = ::openat(folderFd, relative.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  char buffer[kMaxAttributeBytes];
  std::size_t got = 0;
  while (got < sizeof buffer) {
    ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::string line(buffer, std::find(buffer, buffer + got, '\n'));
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

std::u16string ReadInstanceId(int folderFd, const std::string& name) {
  const std::size_t colon = name.find(':');
  std::string hid = ReadAttribute(folderFd, name + "/hid");
  if (hid.empty()) hid = name.substr(0, colon);
  std::string uid = ReadAttribute(folderFd, name + "/uid");
  if (uid.empty()) uid = colon == std::string::npos ? "0" : InstanceNumber(name.substr(colon + 1));
  return Utf8ToUtf16("ACPI\\" + hid + "\\" + uid);
}

// The entries of a folder in name order; false when it cannot be listed.
bool ListFolder(DIR* folder, std::vector<Entry>* entries) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries->push_back({std::string(name), entry->d_ino});
  }
  if (errno != 0) return false;
  std::sort(entries->begin(), entries->end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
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
  const std::string folderPath = (m_root / "sys/bus/acpi/devices").string();
  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) return std::nullopt;
  std::vector<Entry> entries;
  if (!ListFolder(folder, &entries)) {
    ::closedir(folder);
    return std::nullopt;
  }
  const int folderFd = ::dirfd(folder);

  KnownDevices& known = TheKnownDevices();
  std::lock_guard guard(known.lock);
  std::vector<KnownDevice> previous;
  if (known.folder == folderPath) previous = std::move(known.devices);
  known.folder = folderPath;
  known.devices.clear();
  known.devices.reserve(entries.size());
  std::vector<DeviceRecord> devices;
  devices.reserve(entries.size());
  // Both lists are in name order: one pass pairs each entry with the device of its name.
  auto before = previous.begin();
  for (Entry& entry : entries) {
    while (before != previous.end() && before->entry.name < entry.name) ++before;
    const bool same = before != previous.end() && before->entry.name == entry.name &&
                      before->entry.inode == entry.inode;
    std::u16string id = same ? std::move(before->instanceId) : ReadInstanceId(folderFd, entry.name);
    devices.push_back({u"ACPI", id});
    known.devices.push_back({std::move(entry), std::move(id)});
  }
  ::closedir(folder);
  return devices;
}

}  // namespace platform
