// The X connection: opening, the counting error handler and the event wait.
#include "harness/x/x_connection.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace harness {
namespace {

// Shared by all connections, since Xlib keeps one error handler for the whole process.
std::atomic<int> g_errors{0};

int CountError(::Display* display, XErrorEvent* error) {
  char text[160] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d, resource 0x%lx)\n", text,
               static_cast<int>(error->request_code), static_cast<int>(error->minor_code),
               error->resourceid);
  ++g_errors;
  // Xlib ignores the value; returning at all is what lets the program go on.
  return 0;
}

}  // namespace

XConnection::XConnection(const std::string& display) {
  XSetErrorHandler(CountError);
  if (!display.empty()) m_display = XOpenDisplay(display.c_str());
}

XConnection::~XConnection() {
  Close();
}

void XConnection::Close() {
  if (m_display != nullptr) XCloseDisplay(m_display);
  // Null makes a second Close, such as the destructor's after an explicit one, do nothing.
  m_display = nullptr;
}

int XConnection::Errors() {
  return g_errors;
}

bool XConnection::NextEvent(XEvent* event, std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    // XPending also flushes buffered requests, so the server has them before the poll waits for
    // its answer. An event already queued is returned even when the deadline has passed.
    if (XPending(m_display) > 0) {
      XNextEvent(m_display, event);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(m_display), POLLIN, 0};
    // A timeout or an interrupting signal goes round again, where the time left is worked out
    // anew.
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
}

}  // namespace harness
