// The Linux host's clock, folders and the system bus it asks logind and UPower on.
#include "linux/host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

namespace {

std::filesystem::path FileRootSetting() {
  const char* root = std::getenv("PLATFORM_ROOT");
  return (root != nullptr && *root != '\0') ? std::filesystem::path(root) : "/";
}

// The bus that `setting` (PLATFORM_SYSTEM_BUS, PLATFORM_SESSION_BUS) names; else the machine's
// own bus ("") when the files are the machine's own. A fake machine under another root never
// reaches a real bus.
std::optional<std::string> BusSetting(const char* setting, const std::filesystem::path& root) {
  const char* address = std::getenv(setting);
  if (address != nullptr && *address != '\0') return std::string(address);
  if (root == "/") return std::string();
  return std::nullopt;
}

}  // namespace

LinuxHost::LinuxHost()
    : m_root(FileRootSetting()),
      m_systemBus(BusSetting("PLATFORM_SYSTEM_BUS", m_root)),
      m_sessionBus(BusSetting("PLATFORM_SESSION_BUS", m_root)),
      m_logind(m_systemBus, m_systemBusLiveness) {}

LinuxHost::~LinuxHost() {
  if (m_idleInhibitor >= 0) ::close(m_idleInhibitor);
}

std::uint64_t LinuxHost::NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

std::filesystem::path LinuxHost::RegistryFile() {
  return m_root / "etc/platform/registry.reg";
}

std::filesystem::path LinuxHost::NamedObjectDir() {
  return ChooseNamedObjectDir(std::getenv("XDG_RUNTIME_DIR"),
                              std::filesystem::path("/run/user") / std::to_string(::geteuid()),
                              std::getenv("HOME"));
}

std::filesystem::path ChooseNamedObjectDir(const char* runtimeDir,
                                           const std::filesystem::path& userRuntimeDir,
                                           const char* home) {
  // The session's runtime folder: private to the user and emptied at log-out.
  if (runtimeDir != nullptr && runtimeDir[0] == '/') {
    return std::filesystem::path(runtimeDir) / "platform-objects";
  }
  // Without it (su, cron, some ssh sessions), a folder no other local user can make first: not
  // a name in /tmp, which anyone may take. logind's runtime folder for this user, when it is
  // there and private, else one in the home folder.
  struct stat st {};
  if (::lstat(userRuntimeDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700) {
    return userRuntimeDir / "platform-objects";
  }
  std::filesystem::path homeDir;
  if (home != nullptr && home[0] == '/') {
    homeDir = home;
  } else if (const passwd* entry = ::getpwuid(::geteuid());
             entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    homeDir = entry->pw_dir;
  } else {
    // No home either: a relative path, which the named-object code refuses.
    return "platform-objects";
  }
  return homeDir / ".cache/platform-objects";
}

Host& DefaultHost() {
  static LinuxHost host;
  return host;
}

}  // namespace platform
