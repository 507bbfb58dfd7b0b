// The current host, the path mapping every file read goes through, and effect formatting.
#include <atomic>
#include <cstdio>

#include "host/linux_host.h"
#include "internal/utf.h"
#include "platform/host.h"

namespace platform {
namespace {

std::atomic<Host*> g_host{nullptr};

Host& DefaultHost() {
  static LinuxHost host;
  return host;
}

}  // namespace

Host& CurrentHost() {
  Host* h = g_host.load();
  return h != nullptr ? *h : DefaultHost();
}

void SetHost(Host* host) { g_host.store(host); }

std::filesystem::path HostPath(std::u16string_view platformPath) {
  std::string path = Utf16ToUtf8(platformPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A drive letter becomes a lower-case folder of the root: "C:/x" -> "c/x".
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path = std::string(1, static_cast<char>(path[0] | 0x20)) + path.substr(2);
  }
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  std::filesystem::path result = CurrentHost().FileRoot();
  // Keep a trailing separator of the platform path: "folder\" names the folder itself.
  return path.empty() ? result : result / path;
}

std::string Effect::ToString() const {
  std::string out = call + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    char buf[32];
    if (args[i] < 0x100) {
      std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(args[i]));
    } else {
      std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(args[i]));
    }
    out += (i == 0 ? "" : ", ");
    out += buf;
  }
  return out + ")";
}

}  // namespace platform
