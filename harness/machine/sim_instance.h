// A control-driver simulator of its own for a test or a benchmark: a private folder holding its
// sockets, firmware file and log; the simulator is started in the background on construction and
// stopped on destruction. The including target defines ACPI_SIM_PATH, the acpi_sim program.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/process/run_program.h"

namespace harness {

// A folder under the temporary folder, removed with the object. Its path is short enough for a
// Unix socket address.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "simtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

  void Write(const std::filesystem::path& relative, const std::string& text) const {
    std::filesystem::path path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  std::filesystem::path m_path;
};

class SimInstance {
 public:
  static constexpr const char* kDefaultFirmware =
      "device 0x00120031 1   # Snapwake on\n"
      "device 0x00020021 0\n"
      "method _STA 0x0F\n";

  explicit SimInstance(const std::string& firmware = kDefaultFirmware) {
    m_dir.Write("firmware.txt", firmware);
    m_started = Sim({"start", "--config", (m_dir.Path() / "firmware.txt").string(), "--log",
                     LogPath().string()});
  }
  ~SimInstance() {
    if (m_started.exitCode == 0) Sim({"stop"});
  }
  SimInstance(const SimInstance&) = delete;
  SimInstance& operator=(const SimInstance&) = delete;

  // The result of `acpi_sim start`; exit code 0 when it serves.
  const ProgramResult& Started() const { return m_started; }
  const std::filesystem::path& Dir() const { return m_dir.Path(); }
  // The serving process, from the "(pid N)" that `start` prints; -1 when not started.
  pid_t Pid() const {
    std::size_t at = m_started.out.rfind("(pid ");
    return at == std::string::npos ? -1
                                   : static_cast<pid_t>(std::atoi(m_started.out.c_str() + at + 5));
  }
  std::filesystem::path DeviceDir() const { return m_dir.Path() / "devices"; }
  std::filesystem::path LogPath() const { return m_dir.Path() / "sim.log"; }

  // Runs acpi_sim with these arguments against this instance's folder.
  ProgramResult Sim(std::vector<std::string> args) const {
    args.insert(args.begin(), ACPI_SIM_PATH);
    args.push_back("--dir");
    args.push_back(DeviceDir().string());
    return RunProgram(args);
  }

  // The log's lines once every device connection has ended, so that closes are in it.
  std::vector<std::string> LogLinesWhenIdle() const {
    Sim({"idle"});
    std::ifstream in(LogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The log lines that record requests and their answers, without the connection number.
  std::vector<std::string> RequestLinesWhenIdle() const {
    std::vector<std::string> requests;
    for (const std::string& line : LogLinesWhenIdle()) {
      std::size_t space = line.find(' ');
      if (line.rfind("#", 0) == 0 && space != std::string::npos) {
        requests.push_back(line.substr(space + 1));
      }
    }
    return requests;
  }

 private:
  TempDir m_dir;
  ProgramResult m_started;
};

// Stops a simulator (SIGSTOP) for the life of the object, as a driver that has hung, and
// continues it at the end. Should the code under test wait for the stopped driver, the simulator
// is continued after a generous deadline, so the test fails instead of hanging.
class StoppedSim {
 public:
  explicit StoppedSim(pid_t pid) : m_pid(pid) {
    EXPECT_EQ(kill(pid, SIGSTOP), 0);
    m_watchdog = std::thread([this] {
      std::unique_lock lock(m_lock);
      if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
        ADD_FAILURE() << "still waiting for the stopped simulator";
        kill(m_pid, SIGCONT);
      }
    });
  }
  ~StoppedSim() {
    {
      std::lock_guard lock(m_lock);
      m_done = true;
    }
    m_ended.notify_all();
    m_watchdog.join();
    kill(m_pid, SIGCONT);
  }
  StoppedSim(const StoppedSim&) = delete;
  StoppedSim& operator=(const StoppedSim&) = delete;

 private:
  pid_t m_pid;
  std::mutex m_lock;
  std::condition_variable m_ended;
  bool m_done = false;
  std::thread m_watchdog;
};

}  // namespace harness
