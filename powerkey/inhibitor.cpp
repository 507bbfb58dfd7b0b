// The inhibitor on sd-bus: one connection for the agent's life, Inhibit and ListInhibitors as
// calls with a bounded time-out, and a match on NameOwnerChanged for logind's name.
#include "powerkey/inhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace powerkey {
namespace {

// Asks logind over a single bus connection for the inhibitor and keeps it as a duplicated
// descriptor, which holds until closed. Connect has to succeed first; the calls that use the bus
// check for a null connection. When logind's name changes owner, the callback only closes the
// descriptor or sets a flag, and Process calls Take after its dispatch loop has drained.
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kWhat = "handle-power-key";
constexpr const char* kWho = "Quillon";

// Prefers the D-Bus error that came with a reply; without one, r is a negative errno value, as
// sd-bus returns it.
std::string ErrorText(int r, const sd_bus_error& error) {
  if (sd_bus_error_is_set(&error)) {
    return std::string(error.name) + ": " + (error.message != nullptr ? error.message : "");
  }
  return std::strerror(-r);
}

}  // namespace

Inhibitor::~Inhibitor() {
  Release();
  sd_bus_slot_unref(m_match);
  if (m_bus != nullptr) sd_bus_flush_close_unref(m_bus);
}

std::string Inhibitor::Connect() {
  int r = 0;
  if (m_address.empty()) {
    r = sd_bus_open_system(&m_bus);
  } else if ((r = sd_bus_new(&m_bus)) >= 0) {
    r = sd_bus_set_address(m_bus, m_address.c_str());
    // Marks the connection as a message bus client, so that sd_bus_start sends the Hello a bus
    // requires; sd_bus_open_system does this itself.
    if (r >= 0) r = sd_bus_set_bus_client(m_bus, 1);
    if (r >= 0) r = sd_bus_start(m_bus);
  }
  if (r >= 0) r = sd_bus_set_method_call_timeout(m_bus, kBusBudgetUs);
  if (r >= 0) {
    r = sd_bus_match_signal(m_bus, &m_match, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", OnNameOwnerChanged, this);
  }
  if (r < 0) {
    // A half-made connection is dropped, and the null pointer makes later calls act as if there
    // were no bus.
    if (m_bus != nullptr) sd_bus_close_unref(m_bus);
    m_bus = nullptr;
    return std::string("the system bus cannot be reached: ") + std::strerror(-r);
  }
  return {};
}

std::string Inhibitor::Take() {
  Release();
  if (m_bus == nullptr) return "no system bus";
  sd_bus_error error{};
  sd_bus_message* reply = nullptr;
  int r =
      sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, "Inhibit", &error, &reply, "ssss",
                         kWhat, kWho, "Quillon shows its popup for the power key", "block");
  int received = -1;
  if (r >= 0) r = sd_bus_message_read(reply, "h", &received);
  // The message owns the descriptor it carries.
  if (r >= 0 && (m_fd = ::fcntl(received, F_DUPFD_CLOEXEC, 3)) < 0) r = -errno;
  // The text is built before the error is freed, because ErrorText reads its name and message.
  std::string reason = r < 0 ? ErrorText(r, error) : std::string();
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return reason;
}

void Inhibitor::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

std::string Inhibitor::OtherHolders() {
  if (m_bus == nullptr) return {};
  sd_bus_error error{};
  sd_bus_message* reply = nullptr;
  std::string holders;
  int r = sd_bus_call_method(m_bus, kLogind, kManagerPath, kManager, "ListInhibitors", &error,
                             &reply, "");
  if (r >= 0) r = sd_bus_message_enter_container(reply, 'a', "(ssssuu)");
  while (r > 0) {
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    std::uint32_t uid = 0, pid = 0;
    r = sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &uid, &pid);
    if (r <= 0) break;
    // The first field is a colon-separated list, so "sleep:handle-power-key" has to match too.
    // Entries under the agent's own name are skipped, so its own inhibitor is not reported as
    // another holder.
    if (std::strstr(what, kWhat) == nullptr || std::strcmp(who, kWho) == 0) continue;
    if (!holders.empty()) holders += ", ";
    holders += who;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return holders;
}

int Inhibitor::Fd() const {
  return m_bus != nullptr ? sd_bus_get_fd(m_bus) : -1;
}

bool Inhibitor::Process() {
  if (m_bus == nullptr) return false;
  int r = 0;
  // A positive result means some work was done and more may be queued; 0 means nothing is left to
  // do for now.
  while ((r = sd_bus_process(m_bus, nullptr)) > 0) {
  }
  if (r < 0) return false;
  if (m_logindReturned) {
    // Cleared before the attempt, so a refusal is logged once and not tried again until logind's
    // name gets an owner again.
    m_logindReturned = false;
    if (std::string reason = Take(); !reason.empty()) {
      std::fprintf(stderr, "quillon-powerkey: logind restarted but gave no inhibitor: %s\n",
                   reason.c_str());
    } else {
      std::fprintf(stderr, "quillon-powerkey: logind restarted; inhibitor taken again\n");
    }
  }
  return true;
}

int Inhibitor::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // The match names no particular bus name, so changes of other owners arrive here as well.
  if (std::strcmp(name, kLogind) != 0) return 0;
  auto& self = *static_cast<Inhibitor*>(userdata);
  // An empty new owner means that the name was given up and nobody holds it now.
  if (*newOwner == '\0') {
    self.Release();  // the inhibitor died with the logind that gave it
    std::fprintf(stderr, "quillon-powerkey: logind has gone; waiting for it to return\n");
  } else {
    self.m_logindReturned = true;  // taken again after the dispatch, outside the callback
  }
  return 0;
}

}  // namespace powerkey
