// The tests' fake logind: sd-bus vtables for the manager and its one session, served from a
// thread until the object goes.
#include "fake_logind.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace testsupport {
namespace {

constexpr const char* kName = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kSessionPrefix = "/org/freedesktop/login1/session";

FakeLogind& Self(void* userdata) {
  return *static_cast<FakeLogind*>(userdata);
}

std::string SessionPath(const std::string& id) {
  char* path = nullptr;
  if (sd_bus_path_encode(kSessionPrefix, id.c_str(), &path) < 0) return {};
  std::string result = path;
  std::free(path);
  return result;
}

int ReplySessionPath(sd_bus_message* call, const std::optional<FakeSession>& session,
                     sd_bus_error* error, const char* errorName) {
  if (!session) return sd_bus_error_set(error, errorName, "no such session");
  return sd_bus_reply_method_return(call, "o", SessionPath(session->id).c_str());
}

int GetSessionByPid(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  std::uint32_t pid = 0;
  if (int r = sd_bus_message_read(call, "u", &pid); r < 0) return r;
  const FakeLogindState state = Self(userdata).State();
  return ReplySessionPath(call, state.sessionForEveryPid ? state.session : std::nullopt, error,
                          "org.freedesktop.login1.NoSessionForPID");
}

int GetSession(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  const char* id = nullptr;
  if (int r = sd_bus_message_read(call, "s", &id); r < 0) return r;
  FakeLogindState state = Self(userdata).State();
  if (state.session && state.session->id != id) state.session.reset();
  return ReplySessionPath(call, state.session, error, "org.freedesktop.login1.NoSuchSession");
}

int ManagerProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                    void* userdata, sd_bus_error*) {
  return sd_bus_message_append(reply, "s", Self(userdata).State().handlePowerKey.c_str());
}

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
  if (!state.session) return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "gone");
  const FakeSession& s = *state.session;
  const std::string_view name = property;
  if (name == "Id") return sd_bus_message_append(reply, "s", s.id.c_str());
  if (name == "State") return sd_bus_message_append(reply, "s", s.state.c_str());
  if (name == "Active") return sd_bus_message_append(reply, "b", static_cast<int>(s.active));
  if (name == "Remote") return sd_bus_message_append(reply, "b", static_cast<int>(s.remote));
  return sd_bus_message_append(reply, "b", static_cast<int>(s.lockedHint));
}

const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetSessionByPID", "u", "o", GetSessionByPid, 0),
    SD_BUS_METHOD("GetSession", "s", "o", GetSession, 0),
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

FakeLogind::FakeLogind(const std::string& busAddress) : m_error(Start(busAddress)) {
  if (m_error.empty()) m_thread = std::thread([this] { Serve(); });
}

std::string FakeLogind::Start(const std::string& busAddress) {
  auto failed = [](const char* what, int r) {
    return std::string(what) + ": " + std::strerror(-r);
  };
  int r = sd_bus_new(&m_bus);
  if (r < 0) {
    m_bus = nullptr;
    return failed("sd_bus_new", r);
  }
  if ((r = sd_bus_set_address(m_bus, busAddress.c_str())) < 0 ||
      (r = sd_bus_set_bus_client(m_bus, 1)) < 0 || (r = sd_bus_start(m_bus)) < 0) {
    return failed("connecting", r);
  }
  if ((r = sd_bus_add_object_vtable(m_bus, nullptr, kManagerPath, "org.freedesktop.login1.Manager",
                                    kManagerVtable, this)) < 0 ||
      (r = sd_bus_add_fallback_vtable(m_bus, nullptr, kSessionPrefix,
                                      "org.freedesktop.login1.Session", kSessionVtable, FindSession,
                                      this)) < 0) {
    return failed("vtables", r);
  }
  // Returns once the bus has given the name: the service is there from now on.
  if ((r = sd_bus_request_name(m_bus, kName, 0)) < 0) return failed("owning the name", r);
  if (pipe2(m_stop, O_CLOEXEC) != 0) return failed("pipe", -errno);
  return {};
}

FakeLogind::~FakeLogind() {
  if (m_thread.joinable()) {
    (void)!write(m_stop[1], "x", 1);
    m_thread.join();
  }
  for (int fd : m_stop) {
    if (fd >= 0) close(fd);
  }
  if (m_bus != nullptr) sd_bus_flush_close_unref(m_bus);
}

void FakeLogind::Set(const FakeLogindState& state) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_state = state;
}

FakeLogindState FakeLogind::State() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_state;
}

void FakeLogind::Serve() {
  for (;;) {
    int r;
    while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
    }
    if (r < 0) return;
    pollfd fds[2] = {{sd_bus_get_fd(m_bus), static_cast<short>(sd_bus_get_events(m_bus)), 0},
                     {m_stop[0], POLLIN, 0}};
    std::uint64_t until = 0;
    int timeoutMs = -1;
    if (sd_bus_get_timeout(m_bus, &until) > 0 && until != UINT64_MAX) {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      const std::uint64_t now = static_cast<std::uint64_t>(ts.tv_sec) * 1000000 +
                                static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
      timeoutMs = until > now ? static_cast<int>((until - now + 999) / 1000) : 0;
    }
    if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;
  }
}

}  // namespace testsupport
