// A fake org.freedesktop.login1 on a private bus: the manager with HandlePowerKey, GetSessionByPID,
// GetSession, Inhibit, ListInhibitors and the power actions (Suspend, Hibernate, PowerOff, which
// are only recorded, or refused on demand), and one session with Id, Active, Remote, State and
// LockedHint. It owns the name
// before the constructor returns and answers from a thread of its own; what it answers is changed
// with Set.
#pragma once

#include <systemd/sd-bus.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "harness/bus/fake_service.h"

namespace harness {

struct FakeSession {
  std::string id = "7";
  bool active = true;
  bool remote = false;
  std::string state = "active";
  bool lockedHint = false;
};

struct FakeLogindState {
  std::string handlePowerKey = "poweroff";
  // The one session logind knows; none when empty.
  std::optional<FakeSession> session = FakeSession{};
  // Whether GetSessionByPID ties the session to any process that asks (else it answers
  // NoSessionForPID, and only GetSession finds the session).
  bool sessionForEveryPid = true;
  // The error Suspend, Hibernate and PowerOff answer with (as polkit's refusal would); empty
  // when they are accepted.
  std::string refusePowerActions;
  // Inhibitors other programs hold, listed by ListInhibitors after the ones taken through
  // Inhibit: what, who, why and mode of each.
  std::vector<std::vector<std::string>> otherInhibitors;
};

class FakeLogind {
 public:
  explicit FakeLogind(const std::string& busAddress);
  ~FakeLogind();
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  // Whether it owns org.freedesktop.login1 and serves; the reason otherwise.
  bool Serving() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

  void Set(const FakeLogindState& state);
  FakeLogindState State() const;

  // The inhibitors taken through Inhibit, in order: what, who, why and mode of each call.
  struct Inhibitor {
    std::string what, who, why, mode;
  };
  std::vector<Inhibitor> Inhibitors() const;
  // Whether the caller still holds inhibitor `index` (the descriptor logind handed out is open
  // somewhere); waits up to `timeoutMs` for it to be let go.
  bool InhibitorHeld(std::size_t index, int timeoutMs) const;

  // The power actions asked for, in order: the method and its `interactive` argument.
  struct PowerCall {
    std::string method;
    bool interactive = false;
  };
  std::vector<PowerCall> PowerCalls() const;

  // Manager.Inhibit, ListInhibitors and the power actions, as the bus calls them.
  static int Inhibit(sd_bus_message* call, void* userdata, sd_bus_error* error);
  static int ListInhibitors(sd_bus_message* call, void* userdata, sd_bus_error* error);
  static int PowerAction(sd_bus_message* call, void* userdata, sd_bus_error* error);

 private:
  // Connects, serves the objects and owns the name; the reason when it cannot.
  std::string Start(const std::string& busAddress);

  mutable std::mutex m_lock;
  FakeLogindState m_state;
  std::vector<Inhibitor> m_inhibitors;
  std::vector<int> m_inhibitorEnds;  // the read end of each inhibitor's pipe
  std::vector<PowerCall> m_powerCalls;
  FakeService m_service;
  std::string m_error;
};

}  // namespace harness
