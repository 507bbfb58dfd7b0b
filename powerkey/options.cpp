// Reading the agent's command line, and where quillon is when no option names it.
#include "powerkey/options.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace powerkey {
namespace {

// quillon beside the agent's own file (both are installed in the same folder), else
// /usr/bin/quillon.
std::string InstalledQuillon() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / "quillon";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
  return "/usr/bin/quillon";
}

}  // namespace

const char* Usage() {
  return "usage: quillon-powerkey [--help] [--check] [--report-only] [--sleep-key] [--quillon "
         "PATH]\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      options.help = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--report-only") {
      options.reportOnly = true;
    } else if (arg == "--sleep-key") {
      options.sleepKey = true;
    } else if (arg == "--quillon" && i + 1 < argc) {
      options.quillon = argv[++i];
    } else if (arg.starts_with("--quillon=")) {
      options.quillon = std::string(arg.substr(std::strlen("--quillon=")));
    } else {
      *error = "unknown option: " + std::string(arg);
      return std::nullopt;
    }
  }
  if (options.quillon.empty()) options.quillon = InstalledQuillon();
  if (options.quillon.front() != '/') {
    *error = "--quillon needs an absolute path";
    return std::nullopt;
  }
  return options;
}

}  // namespace powerkey
