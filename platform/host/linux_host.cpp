// The Linux host's clock and folders.
#include "host/linux_host.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace platform {

LinuxHost::LinuxHost() {
  const char* root = std::getenv("PLATFORM_ROOT");
  m_root = (root != nullptr && *root != '\0') ? std::filesystem::path(root) : "/";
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
