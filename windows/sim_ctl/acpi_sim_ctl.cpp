// acpi_sim_ctl.exe: tells the running qvnacpi.sys what acpi_sim's control socket takes on Linux,
// through the driver's private control request.
//
//   acpi_sim_ctl status ID VALUE | fail-next ERROR | short-next 2|8 | eval-next COUNT [HEX...]
//   acpi_sim_ctl firmware FILE    the firmware becomes the file's (format: sim/sim_config.h)
//
// The commands are parsed by the simulator's own parser (sim/sim_control_command.h). Ends with 0
// when the driver took every command, 1 when it refused one or cannot be reached, 2 on bad usage.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/qvnacpi_control.h"
#include "sim/sim_config.h"
#include "sim/sim_control_command.h"
#include "sim/sim_requests.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

void Usage() {
  std::fprintf(stderr,
               "usage: acpi_sim_ctl status ID VALUE | fail-next ERROR | short-next 2|8 |\n"
               "                    eval-next COUNT [HEX...] | firmware FILE\n");
}

std::vector<unsigned char> Request(std::uint32_t verb, std::uint32_t first, std::uint32_t second,
                                   const std::vector<unsigned char>& records = {}) {
  std::vector<unsigned char> bytes(qvnacpi::kControlHeaderBytes + records.size());
  sim::WriteU32(bytes.data(), verb);
  sim::WriteU32(bytes.data() + 4, first);
  sim::WriteU32(bytes.data() + 8, second);
  for (std::size_t i = 0; i < records.size(); ++i) {
    bytes[qvnacpi::kControlHeaderBytes + i] = records[i];
  }
  return bytes;
}

// Sends the requests in order on one handle; stops at the first the driver refuses.
int Send(const std::vector<std::vector<unsigned char>>& requests) {
  HANDLE device =
      CreateFileW(L"\\\\.\\QVNACPI", GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "acpi_sim_ctl: the driver does not answer at \\\\.\\QVNACPI (error %lu)\n",
                 GetLastError());
    return kExitRefused;
  }
  int result = 0;
  for (const std::vector<unsigned char>& request : requests) {
    DWORD returned = 0;
    if (!DeviceIoControl(device, qvnacpi::kIoctlSimControl,
                         const_cast<unsigned char*>(request.data()),
                         static_cast<DWORD>(request.size()), nullptr, 0, &returned, nullptr)) {
      std::fprintf(stderr, "acpi_sim_ctl: the driver refused the command (error %lu)\n",
                   GetLastError());
      result = kExitRefused;
      break;
    }
  }
  CloseHandle(device);
  return result;
}

// The requests that make the driver's firmware the file's.
int LoadFirmware(const char* path) {
  std::string error;
  std::optional<sim::FirmwareConfig> firmware = sim::LoadFirmwareConfig(path, &error);
  if (!firmware) {
    std::fprintf(stderr, "acpi_sim_ctl: %s\n", error.c_str());
    return kExitRefused;
  }
  std::vector<std::vector<unsigned char>> requests;
  requests.push_back(Request(qvnacpi::kVerbClearFirmware, 0, 0));
  for (const auto& [id, status] : firmware->devices) {
    requests.push_back(Request(qvnacpi::kVerbStatus, id, status));
  }
  for (const auto& [name, value] : firmware->methods) {
    requests.push_back(Request(qvnacpi::kVerbMethod, name, value));
  }
  return Send(requests);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return kExitUsage;
  }
  if (std::string(argv[1]) == "firmware") {
    if (argc != 3) {
      Usage();
      return kExitUsage;
    }
    return LoadFirmware(argv[2]);
  }
  std::string line;
  for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
  std::string error;
  std::optional<sim::ControlCommand> command = sim::ParseControlCommand(line, &error);
  if (!command) {
    std::fprintf(stderr, "acpi_sim_ctl: %s\n", error.c_str());
    return kExitUsage;
  }
  switch (command->verb) {
    case sim::ControlVerb::kStatus:
      return Send({Request(qvnacpi::kVerbStatus, command->first, command->second)});
    case sim::ControlVerb::kFailNext:
      return Send({Request(qvnacpi::kVerbFailNext, command->first, 0)});
    case sim::ControlVerb::kShortNext:
      return Send({Request(qvnacpi::kVerbShortNext, command->first, 0)});
    case sim::ControlVerb::kEvalNext:
      if (command->records.size() > qvnacpi::kMaxEvalRecordBytes) {
        std::fprintf(stderr, "acpi_sim_ctl: the driver keeps at most %u record bytes\n",
                     static_cast<unsigned>(qvnacpi::kMaxEvalRecordBytes));
        return kExitUsage;
      }
      return Send({Request(qvnacpi::kVerbEvalNext, command->first, 0, command->records)});
    case sim::ControlVerb::kIdle:
    case sim::ControlVerb::kStop:
      // The driver has no connections to wait for; it stops with "net stop qvnacpi".
      std::fprintf(stderr, "acpi_sim_ctl: %s is acpi_sim's alone\n", argv[1]);
      return kExitUsage;
  }
  return kExitUsage;
}
