// Asking the running logind over D-Bus: the manager's HandlePowerKey, the state of a session, an
// idle inhibitor, and the power actions themselves (Suspend, Hibernate, PowerOff).
// Every question opens its own connection and gets kBusBudgetMs in all, connection included, so
// a bus that hangs cannot hold the caller; once a question has run out of time logind is not
// asked again, and the callers read logind's files instead. The bus's liveness is shared with
// the other services asked on it (UPower), so a bus that hangs costs one budget in all.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "linux/session.h"
#include "linux/system_bus.h"

namespace platform {

// What logind said, or that it said nothing (no bus, no logind on it, no answer in time, an
// answer of the wrong shape). `value` is empty when logind answered that there is no such thing.
template <typename T>
struct LogindAnswer {
  bool answered = false;
  std::optional<T> value;
};

// What came of asking logind to carry out a power action.
struct PowerRequestOutcome {
  enum Result { kDone, kRefused, kNoLogind };
  Result result = kNoLogind;
  // Why it was not done: the error logind or the bus gave, as "name: message".
  std::string reason;
};

// A logind session as the bus describes it.
struct LogindBusSession {
  std::string id;  // logind's name for it: the audit session id ("7") or "c1", ...
  LogindSession state;
};

class LogindBus {
 public:
  // `address` is the D-Bus address of the system bus to ask ("unix:path=..."); an empty text
  // means the machine's own system bus; no value means no bus at all. `liveness` is that bus's,
  // shared with the other services asked on it.
  LogindBus(std::optional<std::string> address, BusLiveness& liveness)
      : m_address(std::move(address)), m_liveness(liveness) {}

  // org.freedesktop.login1.Manager's HandlePowerKey ("poweroff", "suspend", ...).
  LogindAnswer<std::string> HandlePowerKey();
  // The session this process belongs to: logind's GetSessionByPID, or the session that
  // XDG_SESSION_ID names when logind ties none to the process.
  LogindAnswer<LogindBusSession> SessionOfProcess();
  // A session by logind's name for it.
  LogindAnswer<LogindBusSession> SessionById(std::string_view id);
  // Takes a blocking "idle" inhibitor for `who` and `why`: the descriptor that holds it until it
  // is closed; -1 when logind does not give one.
  int InhibitIdle(const std::string& who, const std::string& why);
  // Asks logind to carry out a power action: the manager's `method` ("Suspend", "Hibernate",
  // "PowerOff") with `interactive` true, so polkit may ask the person. Refused when logind (or
  // polkit for it) answers with an error; no logind when the bus or logind does not answer.
  PowerRequestOutcome RequestPowerAction(const char* method);

 private:
  class Question;

  std::optional<std::string> m_address;
  BusLiveness& m_liveness;
  std::atomic<bool> m_timedOut{false};
};

}  // namespace platform
