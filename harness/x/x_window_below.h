// A plain window of the harness's own, on its own connection, that lies under the program's
// windows (it is mapped first) and records the button presses that reach it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "harness/x/x_connection.h"

namespace harness {

class XWindowBelow {
 public:
  // Mapped and viewable when the constructor returns (or Shown() is false). `rgb` is its
  // background as 0xRRGGBB.
  XWindowBelow(const std::string& display, int x, int y, int width, int height, std::uint32_t rgb);

  bool Shown() const { return m_shown; }

  // Where (root coordinates) the next button press on the window landed; none when no press
  // came before the deadline.
  std::optional<XPoint> WaitForPress(std::chrono::steady_clock::time_point deadline);

 private:
  XConnection m_x;
  ::Window m_window = 0;
  bool m_shown = false;
};

}  // namespace harness
