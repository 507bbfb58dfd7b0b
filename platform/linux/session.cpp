// The Linux host's console session and input desktop, from logind (over the bus, or its state
// files when the bus does not answer) and the display variables. The console session is this
// process's own session; it counts as active when logind says it is a local session in the
// foreground of its seat, and the input desktop opens when, in addition, a display is
// reachable and logind's LockedHint does not say the session is locked.
#include "linux/session.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "linux/host_files.h"
#include "linux/host.h"
#include "platform/wts_session.h"

namespace platform {
namespace {

constexpr std::size_t kSessionIdBytes = 32;
constexpr std::size_t kSessionFileBytes = 16 * 1024;

constexpr DWORD kNoSession = 0xFFFFFFFF;

std::optional<bool> Flag(std::string_view value) {
  if (value == "1" || value == "yes" || value == "true") return true;
  if (value == "0" || value == "no" || value == "false") return false;
  return std::nullopt;
}

}  // namespace

std::optional<DWORD> SessionIdFromText(std::string_view text) {
  std::string trimmed = TrimmedText(text);
  DWORD id = 0;
  auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), id);
  if (ec != std::errc() || end != trimmed.data() + trimmed.size() || trimmed.empty() ||
      id == kNoSession) {
    return std::nullopt;
  }
  return id;
}

LogindSession ParseLogindSession(std::string_view text) {
  LogindSession session;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = TrimmedText(line.substr(0, eq));
    std::string value = TrimmedText(line.substr(eq + 1));
    if (key == "STATE") {
      session.state = value;
    } else if (key == "ACTIVE") {
      session.active = Flag(value);
    } else if (key == "REMOTE") {
      session.remote = Flag(value).value_or(false);
    } else if (key == "LOCKED_HINT") {
      session.locked = Flag(value);
    }
  }
  return session;
}

DWORD ConnectStateOf(const LogindSession& session) {
  if (session.remote) return WTSDisconnected;
  if (session.state == "opening") return WTSInit;
  // Older logind versions write no STATE=; ACTIVE= then decides.
  bool foreground =
      session.state.empty() ? session.active.value_or(false) : session.state == "active";
  return foreground ? WTSActive : WTSDisconnected;
}

namespace {

std::optional<LogindSession> ReadSession(const std::filesystem::path& root, DWORD id) {
  auto text = ReadHostFile(root / "run/systemd/sessions" / std::to_string(id), kSessionFileBytes);
  if (!text) return std::nullopt;
  return ParseLogindSession(*text);
}

}  // namespace

DWORD LinuxHost::ActiveConsoleSessionId() {
  // logind names a session by the kernel's audit session id when the process has one; a
  // session it names otherwise ("c1") has no number to give, and the kernel's word stands.
  if (auto session = m_logind.SessionOfProcess(); session.answered) {
    if (!session.value) return kNoSession;
    if (auto id = SessionIdFromText(session.value->id)) return *id;
  }
  auto text = ReadHostFile(m_root / "proc/self/sessionid", kSessionIdBytes);
  if (!text) return kNoSession;
  return SessionIdFromText(*text).value_or(kNoSession);
}

std::optional<LogindSession> LinuxHost::SessionState(DWORD sessionId) {
  auto session = m_logind.SessionById(std::to_string(sessionId));
  if (!session.answered) return ReadSession(m_root, sessionId);
  if (!session.value) return std::nullopt;
  return session.value->state;
}

std::optional<DWORD> LinuxHost::SessionConnectState(DWORD sessionId) {
  if (sessionId == kNoSession) return std::nullopt;
  // Without logind's word on the session the query fails, and the console counts as not
  // interactive.
  auto session = SessionState(sessionId);
  if (!session) return std::nullopt;
  return ConnectStateOf(*session);
}

bool LinuxHost::InputDesktopOpenable() {
  if (!DisplayReachable()) return false;
  DWORD id = ActiveConsoleSessionId();
  if (id == kNoSession) return true;  // no logind session to ask: only the display decides
  auto session = SessionState(id);
  return !session || !session->locked.value_or(false);
}

}  // namespace platform
