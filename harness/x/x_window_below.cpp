// The recording window: created, mapped and waited for, then its ButtonPress events read.
#include "harness/x/x_window_below.h"

namespace harness {

XWindowBelow::XWindowBelow(const std::string& display, int x, int y, int width, int height,
                           std::uint32_t rgb)
    : m_x(display) {
  ::Display* d = m_x.Get();
  // Without a display the window stays 0 and Shown() stays false.
  if (d == nullptr) return;
  XColor colour{};
  // XColor channels have 16 bits; multiplying by 0x101 repeats the byte, so 0x80 becomes 0x8080
  // and 0xFF becomes the full 0xFFFF.
  colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
  colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
  colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
  // Fills in colour.pixel, which the window takes as its border and background.
  XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &colour);
  m_window = XCreateSimpleWindow(d, m_x.Root(), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, colour.pixel, colour.pixel);
  // Selected before the map request; otherwise the server could map the window without reporting
  // the MapNotify that the loop below waits for.
  XSelectInput(d, m_window, StructureNotifyMask | ButtonPressMask);
  XMapWindow(d, m_window);
  XEvent event;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!m_shown && m_x.NextEvent(&event, deadline)) m_shown = event.type == MapNotify;
}

std::optional<XPoint> XWindowBelow::WaitForPress(std::chrono::steady_clock::time_point deadline) {
  XEvent event;
  // Other events are taken off and dropped, and the deadline stays the same for all of them. Each
  // call returns one press.
  while (m_x.NextEvent(&event, deadline)) {
    if (event.type == ButtonPress && event.xbutton.window == m_window) {
      return XPoint{static_cast<short>(event.xbutton.x_root),
                    static_cast<short>(event.xbutton.y_root)};
    }
  }
  return std::nullopt;
}

}  // namespace harness
