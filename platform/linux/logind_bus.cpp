// The Linux host's questions to logind over D-Bus, with sd-bus. Each question connects, waits
// for the bus to take it (authentication and Hello), makes its calls and closes, all against one
// deadline: every call gets what is left of the budget as its time-out.
#include "linux/logind_bus.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kSession = "org.freedesktop.login1.Session";
// Errors that logind itself gives (no such session, no session for a process) are answers;
// the bus's own errors (no such name, time-out, broken connection) are not.
constexpr std::string_view kLogindErrorPrefix = "org.freedesktop.login1.";

// The bus's own errors: the call never reached a service that could answer it.
bool IsBusOwnError(std::string_view name) {
  for (std::string_view own :
       {"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
        "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
        "org.freedesktop.DBus.Error.TimedOut", "org.freedesktop.DBus.Error.Disconnected",
        "org.freedesktop.DBus.Error.NoServer"}) {
    if (name == own) return true;
  }
  return false;
}

}  // namespace

// One connection with its deadline.
class LogindBus::Question {
 public:
  enum class Result { kAnswered, kLogindError, kFailed };

  Question(const std::optional<std::string>& address, BusLiveness& liveness,
           std::atomic<bool>& timedOut)
      : m_timedOut(timedOut), m_deadlineUs(MonotonicUs() + std::uint64_t{kBusBudgetMs} * 1000) {
    if (!address || m_timedOut) return;
    BusFailure failure = BusFailure::kNone;
    m_bus = liveness.Connect(*address, m_deadlineUs, &failure);
    if (failure == BusFailure::kTimedOut) m_timedOut = true;
  }
  ~Question() { Close(); }
  Question(const Question&) = delete;
  Question& operator=(const Question&) = delete;

  bool Connected() const { return m_bus != nullptr; }

  // The object path of a session: GetSessionByPID(pid) or GetSession(id).
  Result SessionPathByPid(std::uint32_t pid, std::string* path) {
    return PathCall(path, [&](sd_bus_error* error, sd_bus_message** reply) {
      return sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, "GetSessionByPID", error,
                                reply, "u", pid);
    });
  }
  Result SessionPathById(const std::string& id, std::string* path) {
    return PathCall(path, [&](sd_bus_error* error, sd_bus_message** reply) {
      return sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, "GetSession", error, reply,
                                "s", id.c_str());
    });
  }

  // Manager.Inhibit(what, who, why, mode): a descriptor of this process's own.
  Result Inhibit(const char* what, const std::string& who, const std::string& why, int* fd) {
    return Call([&](sd_bus_error* error) {
      sd_bus_message* reply = nullptr;
      int r = sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, "Inhibit", error, &reply,
                                 "ssss", what, who.c_str(), why.c_str(), "block");
      int received = -1;
      if (r >= 0) r = sd_bus_message_read(reply, "h", &received);
      // The message owns the descriptor it carries.
      if (r >= 0 && (*fd = ::fcntl(received, F_DUPFD_CLOEXEC, 3)) < 0) r = -errno;
      sd_bus_message_unref(reply);
      return r;
    });
  }

  // Manager.<method>(interactive): Suspend, Hibernate or PowerOff. The connection allows
  // interactive authorization, so polkit may ask the person before logind answers.
  Result PowerAction(const char* method) {
    if (m_bus != nullptr) sd_bus_set_allow_interactive_authorization(m_bus, 1);
    return Call([&](sd_bus_error* error) {
      return sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, method, error, nullptr, "b",
                                1);
    });
  }

  // The error of the last call that failed, as "name: message"; empty when the bus gave none.
  const std::string& LastError() const { return m_lastError; }
  // Whether the last call's error came from a service that answered (logind, or polkit for it),
  // rather than from the bus itself (no such name, no reply, time-out, broken connection).
  bool LastErrorIsAnAnswer() const { return m_lastErrorIsAnAnswer; }

  Result StringProperty(const char* path, const char* interface, const char* name,
                        std::string* value) {
    char* text = nullptr;
    Result result = Call([&](sd_bus_error* error) {
      return sd_bus_get_property_string(m_bus, kLogind, path, interface, name, error, &text);
    });
    if (text != nullptr) {
      if (result == Result::kAnswered) *value = text;
      std::free(text);
    }
    return result;
  }

  Result BoolProperty(const char* path, const char* interface, const char* name, bool* value) {
    int flag = 0;
    Result result = Call([&](sd_bus_error* error) {
      return sd_bus_get_property_trivial(m_bus, kLogind, path, interface, name, error, 'b', &flag);
    });
    *value = flag != 0;
    return result;
  }

  // The session at `path`; not answered when any of its properties cannot be read (LockedHint,
  // which older logind versions lack, may be missing).
  LogindAnswer<LogindBusSession> Describe(const std::string& path) {
    LogindBusSession session;
    bool active = false;
    bool remote = false;
    bool locked = false;
    const char* p = path.c_str();
    if (StringProperty(p, kSession, "Id", &session.id) != Result::kAnswered ||
        StringProperty(p, kSession, "State", &session.state.state) != Result::kAnswered ||
        BoolProperty(p, kSession, "Active", &active) != Result::kAnswered ||
        BoolProperty(p, kSession, "Remote", &remote) != Result::kAnswered) {
      return {};
    }
    session.state.active = active;
    session.state.remote = remote;
    if (BoolProperty(p, kSession, "LockedHint", &locked) == Result::kAnswered) {
      session.state.locked = locked;
    }
    return {true, std::move(session)};
  }

 private:
  void Close() {
    if (m_bus != nullptr) sd_bus_close_unref(m_bus);
    m_bus = nullptr;
  }

  // What is left of the budget, in microseconds; 0 once it is spent (and then the bus is not
  // asked again by this host).
  std::uint64_t RemainingUs() {
    const std::uint64_t now = MonotonicUs();
    if (now < m_deadlineUs) return m_deadlineUs - now;
    m_timedOut = true;
    return 0;
  }

  template <typename Fn>
  Result Call(Fn&& call) {
    if (m_bus == nullptr) return Result::kFailed;
    const std::uint64_t left = RemainingUs();
    if (left == 0 || sd_bus_set_method_call_timeout(m_bus, left) < 0) return Result::kFailed;
    sd_bus_error error{};  // SD_BUS_ERROR_NULL, without C's compound literal
    const int r = call(&error);
    Result result = Result::kAnswered;
    if (r < 0) {
      const bool fromLogind = sd_bus_error_is_set(&error) &&
                              std::string_view(error.name).starts_with(kLogindErrorPrefix);
      result = fromLogind ? Result::kLogindError : Result::kFailed;
      if (r == -ETIMEDOUT) m_timedOut = true;
      m_lastError = sd_bus_error_is_set(&error)
                        ? std::string(error.name) + ": " + (error.message ? error.message : "")
                        : std::string(std::strerror(-r));
      m_lastErrorIsAnAnswer =
          sd_bus_error_is_set(&error) && r != -ETIMEDOUT && !IsBusOwnError(error.name);
    }
    sd_bus_error_free(&error);
    return result;
  }

  template <typename Fn>
  Result PathCall(std::string* path, Fn&& call) {
    return Call([&](sd_bus_error* error) {
      sd_bus_message* reply = nullptr;
      int r = call(error, &reply);
      const char* text = nullptr;
      if (r >= 0) r = sd_bus_message_read(reply, "o", &text);
      if (r >= 0) *path = text;
      sd_bus_message_unref(reply);
      return r;
    });
  }

  std::atomic<bool>& m_timedOut;
  std::uint64_t m_deadlineUs;
  std::string m_lastError;
  bool m_lastErrorIsAnAnswer = false;
  sd_bus* m_bus = nullptr;
};

LogindAnswer<std::string> LogindBus::HandlePowerKey() {
  Question question(m_address, m_liveness, m_timedOut);
  std::string value;
  if (!question.Connected() || question.StringProperty(kManagerPath, kManager, "HandlePowerKey",
                                                       &value) != Question::Result::kAnswered) {
    return {};
  }
  return {true, std::move(value)};
}

LogindAnswer<LogindBusSession> LogindBus::SessionOfProcess() {
  Question question(m_address, m_liveness, m_timedOut);
  if (!question.Connected()) return {};
  std::string path;
  Question::Result result =
      question.SessionPathByPid(static_cast<std::uint32_t>(::getpid()), &path);
  const char* named = std::getenv("XDG_SESSION_ID");
  if (result == Question::Result::kLogindError && named != nullptr && *named != '\0') {
    result = question.SessionPathById(named, &path);
  }
  if (result == Question::Result::kLogindError) return {true, std::nullopt};
  if (result == Question::Result::kFailed) return {};
  return question.Describe(path);
}

LogindAnswer<LogindBusSession> LogindBus::SessionById(std::string_view id) {
  Question question(m_address, m_liveness, m_timedOut);
  if (!question.Connected()) return {};
  std::string path;
  const Question::Result result = question.SessionPathById(std::string(id), &path);
  if (result == Question::Result::kLogindError) return {true, std::nullopt};
  if (result == Question::Result::kFailed) return {};
  return question.Describe(path);
}

int LogindBus::InhibitIdle(const std::string& who, const std::string& why) {
  Question question(m_address, m_liveness, m_timedOut);
  int fd = -1;
  if (!question.Connected() ||
      question.Inhibit("idle", who, why, &fd) != Question::Result::kAnswered) {
    return -1;
  }
  return fd;
}

PowerRequestOutcome LogindBus::RequestPowerAction(const char* method) {
  if (!m_address) return {PowerRequestOutcome::kNoLogind, "no system bus to ask"};
  if (m_timedOut || m_liveness.Dead()) {
    return {PowerRequestOutcome::kNoLogind, "the system bus did not answer in time"};
  }
  Question question(m_address, m_liveness, m_timedOut);
  if (!question.Connected()) {
    return {PowerRequestOutcome::kNoLogind, "the system bus could not be reached"};
  }
  if (question.PowerAction(method) == Question::Result::kAnswered) {
    return {PowerRequestOutcome::kDone, {}};
  }
  return {question.LastErrorIsAnAnswer() ? PowerRequestOutcome::kRefused
                                         : PowerRequestOutcome::kNoLogind,
          question.LastError()};
}

}  // namespace platform
