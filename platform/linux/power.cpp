// The Linux host's power source (sysfs power supplies, the line from UPower while it is
// followed), power-button policy (logind's HandlePowerKey, over the bus or from its files) and
// shutdown privilege.
#include "linux/power.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "linux/host_files.h"
#include "linux/host.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kAttributeBytes = 64;
constexpr std::size_t kMaxSupplies = 64;  // in name order; more are not looked at
constexpr std::size_t kConfigBytes = 64 * 1024;
constexpr std::size_t kMaxDropIns = 1024;  // in name order; more are not looked at

constexpr unsigned kHighAbovePercent = 66;
constexpr unsigned kLowBelowPercent = 33;
constexpr unsigned kCriticalBelowPercent = 5;
constexpr std::uint64_t kSecondsPerHour = 3600;

std::optional<std::string> Attribute(const fs::path& supply, const char* name) {
  auto text = ReadHostFile(supply / name, kAttributeBytes);
  if (!text) return std::nullopt;
  return TrimmedText(*text);
}

std::optional<std::int64_t> NumberAttribute(const fs::path& supply, const char* name) {
  auto text = Attribute(supply, name);
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size() || text->empty()) {
    return std::nullopt;
  }
  return value;
}

// What one system battery says. Its stored amount is either energy (µWh, drained in µW) or
// charge (µAh, drained in µA), whichever the driver reports.
struct Battery {
  std::string status;  // Charging, Discharging, Not charging, Full or Unknown
  std::optional<std::int64_t> capacity;
  enum class Unit { kNone, kEnergy, kCharge } unit = Unit::kNone;
  std::uint64_t now = 0;
  std::uint64_t full = 0;
  std::uint64_t drain = 0;  // 0 when unknown
};

std::optional<Battery> ReadBattery(const fs::path& supply) {
  // A slot without its battery, or one that powers a device rather than the system.
  if (Attribute(supply, "present") == "0" || Attribute(supply, "scope") == "Device") {
    return std::nullopt;
  }
  Battery battery;
  battery.status = Attribute(supply, "status").value_or("Unknown");
  battery.capacity = NumberAttribute(supply, "capacity");
  const struct {
    Battery::Unit unit;
    const char* now;
    const char* full;
    const char* drain;
  } kUnits[] = {{Battery::Unit::kEnergy, "energy_now", "energy_full", "power_now"},
                {Battery::Unit::kCharge, "charge_now", "charge_full", "current_now"}};
  for (const auto& unit : kUnits) {
    auto now = NumberAttribute(supply, unit.now);
    auto full = NumberAttribute(supply, unit.full);
    if (!now || !full || *now < 0 || *full <= 0) continue;
    battery.unit = unit.unit;
    battery.now = static_cast<std::uint64_t>(*now);
    battery.full = static_cast<std::uint64_t>(*full);
    // Some drivers give the drain as a negative current while discharging.
    if (auto drain = NumberAttribute(supply, unit.drain)) {
      battery.drain = static_cast<std::uint64_t>(*drain < 0 ? -*drain : *drain);
    }
    break;
  }
  return battery;
}

BYTE LineStatusOfBatteries(const std::vector<Battery>& batteries) {
  bool allDischarging = true;
  for (const Battery& battery : batteries) {
    if (battery.status == "Charging" || battery.status == "Full" ||
        battery.status == "Not charging") {
      return AC_LINE_ONLINE;
    }
    allDischarging = allDischarging && battery.status == "Discharging";
  }
  return allDischarging ? AC_LINE_OFFLINE : AC_LINE_UNKNOWN;
}

DWORD Seconds(std::uint64_t amount, std::uint64_t drain) {
  const std::uint64_t seconds =
      amount / drain * kSecondsPerHour + amount % drain * kSecondsPerHour / drain;
  return seconds < BATTERY_LIFE_UNKNOWN ? static_cast<DWORD>(seconds) : BATTERY_LIFE_UNKNOWN - 1;
}

// Fills the battery fields of *status for the system's batteries taken as one.
void DescribeBatteries(const std::vector<Battery>& batteries, SYSTEM_POWER_STATUS* status) {
  // Amounts add up only when every battery reports them in the same unit.
  bool summable = true;
  bool allHaveCapacity = true;
  bool charging = false;
  std::uint64_t now = 0, full = 0, drain = 0;
  std::int64_t capacitySum = 0;
  for (const Battery& battery : batteries) {
    summable =
        summable && battery.unit != Battery::Unit::kNone && battery.unit == batteries.front().unit;
    now += battery.now;
    full += battery.full;
    drain += battery.drain;
    allHaveCapacity = allHaveCapacity && battery.capacity.has_value();
    capacitySum += battery.capacity.value_or(0);
    charging = charging || battery.status == "Charging";
  }

  std::optional<std::uint64_t> percent;
  if (summable) {
    percent = (now * 100 + full / 2) / full;
  } else if (allHaveCapacity) {
    const auto count = static_cast<std::int64_t>(batteries.size());
    percent =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, (capacitySum + count / 2) / count));
  }
  if (!percent) return;  // flag and percentage stay unknown
  if (*percent > 100) percent = 100;
  status->BatteryLifePercent = static_cast<BYTE>(*percent);

  // The levels do not overlap: a battery below 5 percent is critical, not also low.
  if (*percent > kHighAbovePercent) {
    status->BatteryFlag = BATTERY_FLAG_HIGH;
  } else if (*percent < kCriticalBelowPercent) {
    status->BatteryFlag = BATTERY_FLAG_CRITICAL;
  } else if (*percent < kLowBelowPercent) {
    status->BatteryFlag = BATTERY_FLAG_LOW;
  } else {
    status->BatteryFlag = 0;
  }
  if (charging) status->BatteryFlag |= BATTERY_FLAG_CHARGING;

  // The times are for running on battery only.
  if (summable && drain > 0 && status->ACLineStatus == AC_LINE_OFFLINE) {
    status->BatteryLifeTime = Seconds(now, drain);
    status->BatteryFullLifeTime = Seconds(full, drain);
  }
}

}  // namespace

SYSTEM_POWER_STATUS ReadPowerStatus(const fs::path& root) {
  const fs::path folder = root / "sys/class/power_supply";
  bool anyMains = false;
  bool anyOnline = false;
  bool anyOffline = false;
  std::vector<Battery> batteries;
  std::vector<std::string> names = SortedEntryNames(folder);
  if (names.size() > kMaxSupplies) names.resize(kMaxSupplies);
  for (const std::string& name : names) {
    const fs::path supply = folder / name;
    auto type = Attribute(supply, "type");
    if (type == "Mains") {
      anyMains = true;
      auto online = Attribute(supply, "online");
      anyOnline = anyOnline || online == "1";
      anyOffline = anyOffline || online == "0";
    } else if (type == "Battery") {
      if (auto battery = ReadBattery(supply)) batteries.push_back(std::move(*battery));
    }
  }

  SYSTEM_POWER_STATUS status{
      AC_LINE_UNKNOWN,      BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN, 0,
      BATTERY_LIFE_UNKNOWN, BATTERY_LIFE_UNKNOWN};
  if (anyMains) {
    status.ACLineStatus = anyOnline    ? AC_LINE_ONLINE
                          : anyOffline ? AC_LINE_OFFLINE
                                       : AC_LINE_UNKNOWN;
  } else if (batteries.empty()) {
    // The platform reports a machine without a system battery as running on mains.
    status.ACLineStatus = AC_LINE_ONLINE;
  } else {
    status.ACLineStatus = LineStatusOfBatteries(batteries);
  }
  if (batteries.empty()) {
    status.BatteryFlag = BATTERY_FLAG_NO_BATTERY;
  } else {
    DescribeBatteries(batteries, &status);
  }
  return status;
}

std::optional<POWER_ACTION> PowerActionFromLogind(std::string_view handleAction) {
  // logind's actions on the nearest POWER_ACTION; the popup offers sleep, hibernate and
  // power-off and treats the rest as "nothing to offer".
  static const struct {
    std::string_view logind;
    POWER_ACTION action;
  } kTable[] = {
      {"poweroff", PowerActionShutdownOff},
      {"suspend", PowerActionSleep},
      {"hibernate", PowerActionHibernate},
      {"ignore", PowerActionNone},
      {"reboot", PowerActionShutdownReset},
      {"halt", PowerActionShutdown},                 // stops without powering off
      {"kexec", PowerActionShutdownReset},           // restarts into another kernel
      {"suspend-then-hibernate", PowerActionSleep},  // sleeps first
      {"hybrid-sleep", PowerActionSleep},            // sleep with a hibernation image kept
      {"sleep", PowerActionSleep},                   // the sleep mode the user chose
      {"factory-reset", PowerActionShutdownReset},   // restarts into a reset
      {"lock", PowerActionNone},                     // locks the screen, no power change
  };
  for (const auto& entry : kTable) {
    if (entry.logind == handleAction) return entry.action;
  }
  return std::nullopt;
}

void ApplyLogindConfig(std::string_view text, POWER_ACTION* action) {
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

POWER_ACTION ReadPowerKeyAction(const fs::path& root) {
  POWER_ACTION action = PowerActionShutdownOff;  // logind's default
  // The main file: the administrator's in etc, or the distribution's defaults in usr/lib.
  for (const char* main : {"etc/systemd/logind.conf", "usr/lib/systemd/logind.conf"}) {
    if (auto text = ReadHostFile(root / main, kConfigBytes)) {
      ApplyLogindConfig(*text, &action);
      break;
    }
  }

  // Drop-ins from every folder, in name order; a name seen in an earlier folder hides the same
  // name in later ones (a link to /dev/null there masks it, as it reads as nothing).
  static const char* const kDropInFolders[] = {
      "etc/systemd/logind.conf.d", "run/systemd/logind.conf.d",
      "usr/local/lib/systemd/logind.conf.d", "usr/lib/systemd/logind.conf.d"};
  std::map<std::string, fs::path> dropIns;
  for (const char* folder : kDropInFolders) {
    for (std::string& name : SortedEntryNames(root / folder)) {
      if (name.size() > 5 && name[0] != '.' && name.compare(name.size() - 5, 5, ".conf") == 0) {
        fs::path path = root / folder / name;
        dropIns.try_emplace(std::move(name), std::move(path));
      }
    }
  }
  std::size_t read = 0;
  for (const auto& [name, path] : dropIns) {
    if (read++ == kMaxDropIns) break;
    if (auto text = ReadHostFile(path, kConfigBytes)) ApplyLogindConfig(*text, &action);
  }
  return action;
}

std::optional<SYSTEM_POWER_STATUS> LinuxHost::PowerStatus() {
  SYSTEM_POWER_STATUS status = ReadPowerStatus(m_root);
  // While UPower is followed, the line is what it says; the batteries are the files' still.
  if (m_upower != nullptr)
    status.ACLineStatus = m_upower->OnBattery() ? AC_LINE_OFFLINE : AC_LINE_ONLINE;
  return status;
}

std::optional<PowerButtonPolicy> LinuxHost::PowerButtonActions() {
  // The running logind's setting, which is what the power key does; its files when it does not
  // answer. logind has one power-key setting for every power source.
  std::optional<POWER_ACTION> action;
  if (auto key = m_logind.HandlePowerKey(); key.answered)
    action = PowerActionFromLogind(*key.value);
  if (!action) action = ReadPowerKeyAction(m_root);
  return PowerButtonPolicy{*action, *action};
}

bool LinuxHost::HoldsShutdownPrivilege() {
  const char* denied = std::getenv("PLATFORM_NO_SHUTDOWN_PRIVILEGE");
  return denied == nullptr || std::strcmp(denied, "1") != 0;
}

}  // namespace platform
