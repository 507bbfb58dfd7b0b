// The Linux host's power source (sysfs power supplies), power-button policy (logind's
// HandlePowerKey=) and shutdown privilege.
#include "host/linux_power.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "host/linux_host.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kAttributeBytes = 64;
constexpr std::size_t kMaxSupplies = 64;
constexpr std::size_t kConfigBytes = 64 * 1024;
constexpr std::size_t kMaxDropIns = 1024;  // more are not looked at

// POWER_ACTION values.
constexpr BYTE kActionNone = 0;
constexpr BYTE kActionSleep = 2;
constexpr BYTE kActionHibernate = 3;
constexpr BYTE kActionShutdown = 4;
constexpr BYTE kActionShutdownReset = 5;
constexpr BYTE kActionShutdownOff = 6;

constexpr BYTE kLineOffline = 0;
constexpr BYTE kLineOnline = 1;
constexpr BYTE kLineUnknown = 255;

}  // namespace

BYTE ReadAcLineStatus(const fs::path& root) {
  std::error_code ec;
  fs::directory_iterator it(root / "sys/class/power_supply", ec);
  bool anyOffline = false;
  std::size_t seen = 0;
  for (; !ec && it != fs::directory_iterator() && seen < kMaxSupplies; it.increment(ec), ++seen) {
    auto type = ReadHostFile(it->path() / "type", kAttributeBytes);
    if (!type || TrimmedText(*type) != "Mains") continue;
    auto online = ReadHostFile(it->path() / "online", kAttributeBytes);
    if (!online) continue;
    std::string value = TrimmedText(*online);
    if (value == "1") return kLineOnline;
    if (value == "0") anyOffline = true;
  }
  return anyOffline ? kLineOffline : kLineUnknown;
}

std::optional<BYTE> PowerActionFromLogind(std::string_view handleAction) {
  // logind's actions on the nearest POWER_ACTION; the popup offers sleep, hibernate and
  // power-off and treats the rest as "nothing to offer".
  static const struct {
    std::string_view logind;
    BYTE action;
  } kTable[] = {
      {"poweroff", kActionShutdownOff},
      {"suspend", kActionSleep},
      {"hibernate", kActionHibernate},
      {"ignore", kActionNone},
      {"reboot", kActionShutdownReset},
      {"halt", kActionShutdown},                 // stops without powering off
      {"kexec", kActionShutdownReset},           // restarts into another kernel
      {"suspend-then-hibernate", kActionSleep},  // sleeps first
      {"hybrid-sleep", kActionSleep},            // sleep with a hibernation image kept
      {"sleep", kActionSleep},                   // the sleep mode the user chose
      {"factory-reset", kActionShutdownReset},   // restarts into a reset
      {"lock", kActionNone},                     // locks the screen, no power change
  };
  for (const auto& entry : kTable) {
    if (entry.logind == handleAction) return entry.action;
  }
  return std::nullopt;
}

void ApplyLogindConfig(std::string_view text, BYTE* action) {
  bool inLogin = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line = TrimmedText(text.substr(pos, end - pos));
    pos = end + 1;
    // A line ending in a backslash goes on in the next one.
    while (!line.empty() && line.back() == '\\' && pos < text.size()) {
      line.pop_back();
      end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      line += ' ' + TrimmedText(text.substr(pos, end - pos));
      pos = end + 1;
    }
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      inLogin = line == "[Login]";
      continue;
    }
    std::size_t eq = line.find('=');
    if (!inLogin || eq == std::string::npos) continue;
    if (TrimmedText(std::string_view(line).substr(0, eq)) != "HandlePowerKey") continue;
    // logind refuses a value it does not know and keeps what it had.
    if (auto mapped = PowerActionFromLogind(TrimmedText(std::string_view(line).substr(eq + 1)))) {
      *action = *mapped;
    }
  }
}

BYTE ReadPowerKeyAction(const fs::path& root) {
  BYTE action = kActionShutdownOff;  // logind's default
  const fs::path etc = root / "etc/systemd";
  if (auto text = ReadHostFile(etc / "logind.conf", kConfigBytes))
    ApplyLogindConfig(*text, &action);

  std::vector<std::string> dropIns;
  std::error_code ec;
  fs::directory_iterator it(etc / "logind.conf.d", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0) {
      dropIns.push_back(std::move(name));
      if (dropIns.size() == kMaxDropIns) break;
    }
  }
  std::sort(dropIns.begin(), dropIns.end());
  for (const auto& name : dropIns) {
    if (auto text = ReadHostFile(etc / "logind.conf.d" / name, kConfigBytes)) {
      ApplyLogindConfig(*text, &action);
    }
  }
  return action;
}

std::optional<BYTE> LinuxHost::AcLineStatus() {
  return ReadAcLineStatus(m_root);
}

std::optional<PowerButtonPolicy> LinuxHost::PowerButtonActions() {
  // logind has one power-key setting for every power source.
  BYTE action = ReadPowerKeyAction(m_root);
  return PowerButtonPolicy{action, action};
}

bool LinuxHost::HoldsShutdownPrivilege() {
  const char* denied = std::getenv("PLATFORM_NO_SHUTDOWN_PRIVILEGE");
  return denied == nullptr || std::strcmp(denied, "1") != 0;
}

}  // namespace platform
