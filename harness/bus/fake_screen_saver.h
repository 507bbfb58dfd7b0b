// A fake org.freedesktop.ScreenSaver on a private bus, counting the calls of SimulateUserActivity
// it answers.
#pragma once

#include <systemd/sd-bus.h>

#include <atomic>
#include <string>

#include "harness/bus/fake_service.h"

namespace harness {

class FakeScreenSaver {
 public:
  explicit FakeScreenSaver(const std::string& busAddress);
  FakeScreenSaver(const FakeScreenSaver&) = delete;
  FakeScreenSaver& operator=(const FakeScreenSaver&) = delete;

  // Whether it owns org.freedesktop.ScreenSaver and serves; the reason otherwise.
  bool Serving() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  int ActivityCalls() const { return m_calls; }

 private:
  std::string Start(const std::string& busAddress);
  static int OnActivity(sd_bus_message* call, void* userdata, sd_bus_error* error);

  std::atomic<int> m_calls{0};
  FakeService m_service;
  std::string m_error;
};

}  // namespace harness
