// The shutdown privilege that a power-off needs, enabled in the process's own token.
#pragma once

// True when SeShutdownPrivilege is now enabled in the process token; false when the token
// cannot be opened or does not hold the privilege.
bool EnableShutdownPrivilege();
