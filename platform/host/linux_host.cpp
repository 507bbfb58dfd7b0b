// The Linux host's clock, folders and effect reporting.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "host/linux_host.h"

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
  // Stand-in until the named-object folder is settled.
  return std::filesystem::temp_directory_path() / "platform-objects";
}

void LinuxHost::Perform(const Effect& effect) {
  std::fprintf(stderr, "%s\n", effect.ToString().c_str());
}

}  // namespace platform
