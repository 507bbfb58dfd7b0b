// The process token's privilege state, for the calls that need an enabled privilege.
#pragma once

namespace platform {

// Whether the shutdown privilege is enabled in the process token (the host must also say that
// the token holds it).
bool ShutdownPrivilegeEnabled();

}  // namespace platform
