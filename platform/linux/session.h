// How the Linux host reads the console session: this process's logind session and its state
// file, and whether a display can be reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace platform {

// The session id in /proc/self/sessionid; empty when the process belongs to no session
// (the kernel writes 4294967295 then) or the text is not a number.
std::optional<DWORD> SessionIdFromText(std::string_view text);

// The parts of a logind session file (run/systemd/sessions/<id>) the host uses.
struct LogindSession {
  std::string state;           // STATE=: opening, online, active or closing
  std::optional<bool> active;  // ACTIVE=
  bool remote = false;         // REMOTE=1: reached over the network, never the console
  std::optional<bool> locked;  // LOCKED_HINT=, where logind writes it
};

LogindSession ParseLogindSession(std::string_view text);

// The WTS_CONNECTSTATE_CLASS of a session: WTSActive (0) for a local session in the
// foreground, WTSInit (9) while it opens, WTSDisconnected (4) otherwise.
DWORD ConnectStateOf(const LogindSession& session);

}  // namespace platform
