// A private D-Bus daemon of its own: a bus of the session type on a Unix socket in a temporary
// folder, with no service activation, started on construction and stopped on destruction. The
// daemon's address is read from its --print-address pipe, so the bus is up when the object is.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace harness {

class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon did not start (the reason is in Error()).
  const std::string& Address() const { return m_address; }
  const std::string& Error() const { return m_error; }

  // Stops the daemon with SIGSTOP, as a hung bus is: connections queue at its socket and
  // nothing is answered; Resume lets it go on. The destructor resumes a stopped daemon first.
  void Stop();
  void Resume();

 private:
  std::filesystem::path m_dir;
  pid_t m_pid = -1;
  std::string m_address;
  std::string m_error;
  bool m_stopped = false;
};

}  // namespace harness
