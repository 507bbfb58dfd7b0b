// A fake org.freedesktop.UPower on a private bus: the manager with OnBattery, and one battery
// device with Percentage. A change set through it is announced as UPower announces it,
// with PropertiesChanged, before the setter returns.
#pragma once

#include <mutex>
#include <string>

#include "harness/bus/fake_service.h"

namespace harness {

class FakeUPower {
 public:
  explicit FakeUPower(const std::string& busAddress, bool onBattery = false);
  ~FakeUPower();
  FakeUPower(const FakeUPower&) = delete;
  FakeUPower& operator=(const FakeUPower&) = delete;

  // Whether it owns org.freedesktop.UPower and serves; the reason otherwise.
  bool Serving() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  void SetOnBattery(bool onBattery);
  void SetPercentage(double percentage);

  bool OnBattery() const;
  double Percentage() const;

 private:
  std::string Start(const std::string& busAddress);

  mutable std::mutex m_lock;
  bool m_onBattery;
  double m_percentage = 80;
  FakeService m_service;
  std::string m_error;
};

}  // namespace harness
