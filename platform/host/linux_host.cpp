// The Linux host's clock, folders and the system bus it asks logind on.
#include "host/linux_host.h"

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

// The bus that PLATFORM_SYSTEM_BUS names; else the machine's own system bus ("") when the files
// are the machine's own. A fake machine under another root never reaches the real bus.
std::optional<std::string> SystemBusSetting(const std::filesystem::path& root) {
  const char* address = std::getenv("PLATFORM_SYSTEM_BUS");
  if (address != nullptr && *address != '\0') return std::string(address);
  if (root == "/") return std::string();
  return std::nullopt;
}

}  // namespace

LinuxHost::LinuxHost() : m_root(FileRootSetting()), m_logind(SystemBusSetting(m_root)) {}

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
  // The session's runtime folder (private to the user, emptied at log-out); without one, a
  // per-user folder in /tmp. The named-object code creates the last component with mode 0700
  // and refuses it when it is a link, someone else's or open to others.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    return std::filesystem::path(runtime) / "platform-objects";
  }
  return std::filesystem::path("/tmp") / ("platform-" + std::to_string(::geteuid()));
}

}  // namespace platform
