// The fake logind: sd-bus vtables for the manager and its one session, served by a FakeService
// until the object goes.
#include "harness/bus/fake_logind.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace harness {
namespace {

// Answers org.freedesktop.login1 calls on a private bus from one replaceable state, and records
// what callers ask for. Start connects, adds the manager object and the session subtree, then
// takes the name; from there the handlers run on the service's thread while the owner calls Set
// and the readers from its own. m_lock guards the state and the recorded lists between the two.
// Session and property handlers work on a copy from State(), while Inhibit, ListInhibitors and
// PowerAction are static members because they reach the private lists directly.
constexpr const char* kName = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kSessionPrefix = "/org/freedesktop/login1/session";

FakeLogind& Self(void* userdata) {
  return *static_cast<FakeLogind*>(userdata);
}

// sd-bus escapes what a path element may not hold, so id 7 becomes
// /org/freedesktop/login1/session/_37. The encoded string is allocated for the caller and has to
// be freed here; an empty result means the encoding failed.
std::string SessionPath(const std::string& id) {
  char* path = nullptr;
  if (sd_bus_path_encode(kSessionPrefix, id.c_str(), &path) < 0) return {};
  std::string result = path;
  std::free(path);
  return result;
}

// The error name is a parameter because the two lookups fail under different names.
int ReplySessionPath(sd_bus_message* call, const std::optional<FakeSession>& session,
                     sd_bus_error* error, const char* errorName) {
  if (!session) return sd_bus_error_set(error, errorName, "no such session");
  return sd_bus_reply_method_return(call, "o", SessionPath(session->id).c_str());
}

int GetSessionByPid(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  std::uint32_t pid = 0;
  if (int r = sd_bus_message_read(call, "u", &pid); r < 0) return r;
  const FakeLogindState state = Self(userdata).State();
  // The pid that was read plays no part in the answer; sessionForEveryPid alone decides.
  return ReplySessionPath(call, state.sessionForEveryPid ? state.session : std::nullopt, error,
                          "org.freedesktop.login1.NoSessionForPID");
}

int GetSession(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  const char* id = nullptr;
  if (int r = sd_bus_message_read(call, "s", &id); r < 0) return r;
  FakeLogindState state = Self(userdata).State();
  // The state is a copy, so dropping the session here leaves the served one alone.
  if (state.session && state.session->id != id) state.session.reset();
  return ReplySessionPath(call, state.session, error, "org.freedesktop.login1.NoSuchSession");
}

int ManagerProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    void* userdata, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", Self(userdata).State().handlePowerKey.c_str());
}

// sd-bus asks this about a path under the session prefix before serving it: 0 means no such
// object, 1 means found, and *found becomes the userdata of SessionProperty. Comparing with the
// current id lets the object move as soon as Set changes the id.
int FindSession(sd_bus*, const char* path, const char*, void* userdata, void** found,
                sd_bus_error*) {
  const FakeLogindState state = Self(userdata).State();
  if (!state.session || SessionPath(state.session->id) != path) return 0;
  *found = userdata;
  return 1;
}

int SessionProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                    void* userdata, sd_bus_error* error) {
  const FakeLogindState state = Self(userdata).State();
  // Set may have removed the session since FindSession looked, as each takes its own copy of the
  // state.
  if (!state.session) return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "gone");
  const FakeSession& s = *state.session;
  const std::string_view name = property;
  if (name == "Id") return sd_bus_message_append(reply, "s", s.id.c_str());
  if (name == "State") return sd_bus_message_append(reply, "s", s.state.c_str());
  if (name == "Active") return sd_bus_message_append(reply, "b", static_cast<int>(s.active));
  if (name == "Remote") return sd_bus_message_append(reply, "b", static_cast<int>(s.remote));
  // LockedHint is what remains of the five names in kSessionVtable; a property added there needs a
  // branch above this line.
  return sd_bus_message_append(reply, "b", static_cast<int>(s.lockedHint));
}

}  // namespace

// An inhibitor is the write end of a pipe handed to the caller; the fake keeps the read end and
// sees the inhibitor let go when no write end is open any more.
int FakeLogind::Inhibit(sd_bus_message* call, void* userdata, sd_bus_error*) {
  Inhibitor inhibitor;
  const char* fields[4] = {};
  if (int r = sd_bus_message_read(call, "ssss", &fields[0], &fields[1], &fields[2], &fields[3]);
      r < 0) {
    return r;
  }
  inhibitor = Inhibitor{fields[0], fields[1], fields[2], fields[3]};
  int ends[2];
  // Close-on-exec keeps a program started from this process from inheriting the write end, which
  // would make the inhibitor look held after its caller let go.
  if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
  // Recorded before the reply, so a caller that has its answer finds the inhibitor listed.
  FakeLogind& self = Self(userdata);
  {
    std::lock_guard<std::mutex> hold(self.m_lock);
    // Both lists grow together under one lock, so an index means the same inhibitor in each.
    self.m_inhibitors.push_back(inhibitor);
    self.m_inhibitorEnds.push_back(ends[0]);
  }
  const int r = sd_bus_reply_method_return(call, "h", ends[1]);
  // The message carries its own duplicate of the descriptor. This copy must be closed, or the pipe
  // would never hang up and the inhibitor would seem held for good.
  close(ends[1]);
  return r;
}

// Lists the inhibitors taken through Inhibit that are still held, then the other programs'.
int FakeLogind::ListInhibitors(sd_bus_message* call, void* userdata, sd_bus_error*) {
  FakeLogind& self = Self(userdata);
  std::vector<std::vector<std::string>> listed;
  {
    std::lock_guard<std::mutex> hold(self.m_lock);
    for (std::size_t i = 0; i < self.m_inhibitors.size(); ++i) {
      // No events are asked for, yet poll still reports a hang-up: 0 means a write end is open
      // somewhere, any other result leaves the entry out. The timeout is zero because m_lock is
      // held here.
      pollfd p{self.m_inhibitorEnds[i], 0, 0};
      if (poll(&p, 1, 0) != 0) continue;
      const Inhibitor& in = self.m_inhibitors[i];
      listed.push_back({in.what, in.who, in.why, in.mode});
    }
    for (const auto& other : self.m_state.otherInhibitors) listed.push_back(other);
  }
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(call, &reply);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(ssssuu)");
  for (const auto& in : listed) {
    // An entry without exactly four strings ends the listing; those before it are still sent.
    if (r < 0 || in.size() != 4) break;
    r = sd_bus_message_append(reply, "(ssssuu)", in[0].c_str(), in[1].c_str(), in[2].c_str(),
                              in[3].c_str(), std::uint32_t{1000}, std::uint32_t{1});
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// Suspend, Hibernate and PowerOff: recorded with their argument, never carried out; refused with
// the state's error when it names one.
int FakeLogind::PowerAction(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  // sd-bus stores a "b" argument as an int, so a bool would be too small to read into.
  int interactive = 0;
  if (int r = sd_bus_message_read(call, "b", &interactive); r < 0) return r;
  FakeLogind& self = Self(userdata);
  std::string refusal;
  {
    std::lock_guard<std::mutex> hold(self.m_lock);
    // Recorded ahead of the refusal check, so PowerCalls also lists the calls that were refused.
    self.m_powerCalls.push_back({sd_bus_message_get_member(call), interactive != 0});
    refusal = self.m_state.refusePowerActions;
  }
  if (!refusal.empty()) return sd_bus_error_set(error, refusal.c_str(), "Not authorized");
  return sd_bus_reply_method_return(call, "");
}

namespace {

// sd-bus keeps a pointer to the table while the object is registered, so the table must have
// static storage.
const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", GetSessionByPid, 0),
    SD_BUS_METHOD("GetSession", "s", "o", GetSession, 0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", FakeLogind::Inhibit, 0),
    SD_BUS_METHOD("ListInhibitors", "", "a(ssssuu)", FakeLogind::ListInhibitors, 0),
    SD_BUS_METHOD("Suspend", "b", "", FakeLogind::PowerAction, 0),
    SD_BUS_METHOD("Hibernate", "b", "", FakeLogind::PowerAction, 0),
    SD_BUS_METHOD("PowerOff", "b", "", FakeLogind::PowerAction, 0),
    SD_BUS_PROPERTY("HandlePowerKey", "s", ManagerProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

const sd_bus_vtable kSessionVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Id", "s", SessionProperty, 0, 0),
    SD_BUS_PROPERTY("State", "s", SessionProperty, 0, 0),
    SD_BUS_PROPERTY("Active", "b", SessionProperty, 0, 0),
    SD_BUS_PROPERTY("Remote", "b", SessionProperty, 0, 0),
    SD_BUS_PROPERTY("LockedHint", "b", SessionProperty, 0, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// m_error is declared last, so the lock, the lists and the service are already constructed when
// Start runs and the service's thread begins to use them.
FakeLogind::FakeLogind(const std::string& busAddress) : m_error(Start(busAddress)) {}

FakeLogind::~FakeLogind() {
  for (int fd : m_inhibitorEnds) close(fd);
}

std::string FakeLogind::Start(const std::string& busAddress) {
  if (std::string error = m_service.Connect(busAddress); !error.empty()) return error;
  // The objects go in before Serve takes the name and starts the thread: a caller that sees the
  // name finds them, and no other thread is using the connection yet.
  if (int r = sd_bus_add_object_vtable(m_service.Bus(), nullptr, kManagerPath,
                                       "org.freedesktop.login1.Manager", kManagerVtable, this);
      r < 0) {
    return std::string("vtables: ") + std::strerror(-r);
  }
  // A fallback covers every path below the prefix and leaves the choice to FindSession, since the
  // session's id can change while serving.
  if (int r = sd_bus_add_fallback_vtable(m_service.Bus(), nullptr, kSessionPrefix,
                                         "org.freedesktop.login1.Session", kSessionVtable,
                                         FindSession, this);
      r < 0) {
    return std::string("vtables: ") + std::strerror(-r);
  }
  return m_service.Serve(kName);
}

// Replaces the whole state, so a caller changing one field starts from State(). Recorded
// inhibitors and power calls stay, and no signal is sent.
void FakeLogind::Set(const FakeLogindState& state) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_state = state;
}

std::vector<FakeLogind::Inhibitor> FakeLogind::Inhibitors() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_inhibitors;
}

// With a timeout of 500, this returns false as soon as the last write end closes, or true after
// 500 ms without that. An index never handed out counts as not held.
bool FakeLogind::InhibitorHeld(std::size_t index, int timeoutMs) const {
  int fd = -1;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (index >= m_inhibitorEnds.size()) return false;
    fd = m_inhibitorEnds[index];
  }
  // Polled outside the lock, so the service can go on answering calls during the wait.
  pollfd p{fd, 0, 0};
  return poll(&p, 1, timeoutMs) == 0;
}

std::vector<FakeLogind::PowerCall> FakeLogind::PowerCalls() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_powerCalls;
}

FakeLogindState FakeLogind::State() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_state;
}

}  // namespace harness
