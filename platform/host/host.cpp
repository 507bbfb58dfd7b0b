// The current host, the path mapping every file read goes through, and effect formatting.
#include "platform/host.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/utf.h"

namespace platform {
namespace {

std::atomic<Host*> g_host{nullptr};

}  // namespace

Host& CurrentHost() {
  Host* h = g_host.load();
  return h != nullptr ? *h : DefaultHost();
}

void SetHost(Host* host) {
  g_host.store(host);
}

std::filesystem::path HostPath(std::u16string_view platformPath) {
  std::string path = Utf16ToUtf8(platformPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // A drive letter becomes a lower-case folder of the root: "C:/x" -> "c/x".
  std::string relative;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    relative = std::string(1, static_cast<char>(path[0] | 0x20));
    path.erase(0, 2);
  }
  // Resolved as the platform resolves a full path before it opens anything: "." and empty
  // segments go, ".." takes away the segment before it and stops at the drive's root
  // ("C:\..\x" is "C:\x"), so no path reaches outside the file root.
  std::vector<std::string_view> segments;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    segments.push_back(segment);
  }
  for (std::string_view segment : segments) {
    if (!relative.empty()) relative += '/';
    relative += segment;
  }
  // Keep a trailing separator of the platform path: "folder\" names the folder itself.
  if (!segments.empty() && path.back() == '/') relative += '/';
  std::filesystem::path result = CurrentHost().FileRoot();
  return relative.empty() ? result : result / relative;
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
