// The kernel object behind a mutex handle, for the platform's own tests.
#pragma once

#include "platform/win_types.h"

namespace platform {

// Whether the calling thread owns the mutex a handle names (false for any other handle).
bool MutexOwnedByCurrentThread(HANDLE mutex);

}  // namespace platform
