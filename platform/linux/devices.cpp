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
// A device that comes or goes is seen at the next walk. The folder is listed again only when it
// may have changed: its identity and its modification and change times (one stat) are those of
// the previous listing, and that listing was settled, so a walk over unchanged devices costs one
// stat, whatever their number. A listing is settled when the folder's modification time was
// already in the past (on the coarse clock the file system stamps with) when the listing began:
// a change within that clock tick could otherwise keep the times. sysfs does not move a
// folder's times when an entry comes or goes, so there every walk lists the folder. A device's
// attributes are fixed while it is present: sysfs makes a new entry, with a new inode number,
// for a device that is added again. So they are read only for an entry that is new since the
// previous listing, one whose name or inode number (as the listing itself gives it, with no
// further call per entry) was not there. The platform's device manager likewise answers from
// its tree in memory, not from the devices.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "linux/host.h"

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

// What one stat tells of a folder: which folder it is and when it last changed.
struct FolderVersion {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameVersion(const FolderVersion& a, const FolderVersion& b) {
  return a.device == b.device && a.inode == b.inode && SameTime(a.modified, b.modified) &&
         SameTime(a.changed, b.changed);
}

bool StatFolder(const std::string& path, FolderVersion* version) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *version = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

// The devices of the latest listing in name order, for the folder it listed, and the folder's
// version then; `trusted` when a walk that finds the same version may answer from it.
struct KnownDevices {
  std::mutex lock;
  std::string folder;
  FolderVersion version;
  bool trusted = false;
  std::vector<KnownDevice> devices;
  std::shared_ptr<const std::vector<DeviceRecord>> records;  // what the listing gave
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

std::shared_ptr<const std::vector<DeviceRecord>> LinuxHost::SystemDevices() {
  const std::string folderPath = (m_root / "sys/bus/acpi/devices").string();
  KnownDevices& known = TheKnownDevices();
  std::lock_guard guard(known.lock);

  timespec listStart{};
  clock_gettime(CLOCK_REALTIME_COARSE, &listStart);
  FolderVersion version;
  if (!StatFolder(folderPath, &version)) return nullptr;
  if (known.trusted && known.folder == folderPath && SameVersion(known.version, version)) {
    return known.records;
  }

  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) return nullptr;
  std::vector<Entry> entries;
  if (!ListFolder(folder, &entries)) {
    ::closedir(folder);
    return nullptr;
  }
  const int folderFd = ::dirfd(folder);
  struct statfs fileSystem {};
  const bool sysfs = ::fstatfs(folderFd, &fileSystem) != 0 || fileSystem.f_type == SYSFS_MAGIC;

  std::vector<KnownDevice> previous;
  if (known.folder == folderPath) previous = std::move(known.devices);
  known.folder = folderPath;
  known.version = version;
  known.trusted = !sysfs && (version.modified.tv_sec < listStart.tv_sec ||
                             (version.modified.tv_sec == listStart.tv_sec &&
                              version.modified.tv_nsec < listStart.tv_nsec));
  known.devices.clear();
  known.devices.reserve(entries.size());
  auto devices = std::make_shared<std::vector<DeviceRecord>>();
  devices->reserve(entries.size());
  // Both lists are in name order: one pass pairs each entry with the device of its name.
  auto before = previous.begin();
  for (Entry& entry : entries) {
    while (before != previous.end() && before->entry.name < entry.name) ++before;
    const bool same = before != previous.end() && before->entry.name == entry.name &&
                      before->entry.inode == entry.inode;
    std::u16string id = same ? std::move(before->instanceId) : ReadInstanceId(folderFd, entry.name);
    devices->push_back({u"ACPI", id});
    known.devices.push_back({std::move(entry), std::move(id)});
  }
  ::closedir(folder);
  known.records = devices;
  return devices;
}

}  // namespace platform
