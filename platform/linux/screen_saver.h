// The desktop's own screen saver on the session bus (org.freedesktop.ScreenSaver): desktops that
// blank the screen through their service rather than the X server's saver wake when told of
// user activity.
#pragma once

#include <string>

namespace platform {

// Calls SimulateUserActivity on the session bus at `address` ("" for the user's own session
// bus), within the bus budget. False when no screen saver answered.
bool SimulateUserActivity(const std::string& address);

}  // namespace platform
