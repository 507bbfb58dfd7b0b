// The headless display: keeps the shown windows' last pixels, modes, rectangles and stacking,
// composes them over the desktop on Capture, and waits for input from its event source (or, with
// none, in real time for the next timer).
#include "platform/headless_display.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "kernel/pixel_memory.h"
#include "platform/gdi.h"

namespace platform {

struct HeadlessDisplay::Shown {
  TopLevelInfo info;
  PresentMode mode;
  int width = 0;
  int height = 0;
  // width * 4 bytes a row, top-down; null until presented. A new size is copied over in full,
  // so the buffer is never zeroed first.
  std::unique_ptr<BYTE[]> pixels;
};

namespace {

// The classic desktop blue: far from the grey (128, 128, 128) that keyed windows use, so a
// see-through pixel is never mistaken for a keyed one.
constexpr COLORREF kDefaultDesktop = RGB(58, 110, 165);

// No input can come: the wait passes in real time until the next timer (for good when none is
// set) or until the wake descriptor becomes readable.
std::vector<InputEvent> WaitInRealTime(std::optional<std::uint64_t> timeoutMs, int wakeFd) {
  pollfd wake{wakeFd, POLLIN, 0};  // poll skips a negative descriptor
  const int wait = timeoutMs ? static_cast<int>(std::min<std::uint64_t>(*timeoutMs, INT_MAX)) : -1;
  ::poll(&wake, 1, wait);
  return {};
}

}  // namespace

HeadlessDisplay::HeadlessDisplay() : HeadlessDisplay(EventSource()) {}

HeadlessDisplay::HeadlessDisplay(EventSource source)
    : m_source(std::move(source)), m_desktopColor(kDefaultDesktop) {}

HeadlessDisplay::~HeadlessDisplay() = default;

void HeadlessDisplay::SetDesktop(COLORREF color) {
  m_desktopColor = color;
  m_desktopImage = Frame{};
}

void HeadlessDisplay::SetDesktop(COLORREF color, Frame image) {
  m_desktopColor = color;
  m_desktopImage = std::move(image);
}

void HeadlessDisplay::TopLevelChanged(const TopLevelInfo& topLevel) {
  auto& shown = m_windows[topLevel.window];
  if (shown == nullptr) shown = std::make_unique<Shown>();
  shown->info = topLevel;
}

void HeadlessDisplay::Restack(const std::vector<HWND>& frontToBack) {
  m_stacking = frontToBack;
}

void HeadlessDisplay::Present(HWND window, const SurfaceView& pixels, const PresentMode& mode,
                              const RECT& dirty) {
  auto& shown = m_windows[window];
  if (shown == nullptr) shown = std::make_unique<Shown>();
  shown->mode = mode;
  RECT copy = dirty;
  if (shown->width != pixels.width || shown->height != pixels.height) {
    // A new size: the whole window is new.
    shown->width = pixels.width;
    shown->height = pixels.height;
    const std::size_t bytes = static_cast<std::size_t>(pixels.width) * pixels.height * 4;
    shown->pixels = std::make_unique_for_overwrite<BYTE[]>(bytes);
    CommitPages(shown->pixels.get(), bytes);
    copy = RECT{0, 0, pixels.width, pixels.height};
  }
  copy.left = std::max<LONG>(copy.left, 0);
  copy.top = std::max<LONG>(copy.top, 0);
  copy.right = std::min<LONG>(copy.right, pixels.width);
  copy.bottom = std::min<LONG>(copy.bottom, pixels.height);
  if (copy.left >= copy.right || copy.top >= copy.bottom) return;
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 4;
  for (LONG y = copy.top; y < copy.bottom; ++y) {
    std::memcpy(shown->pixels.get() + static_cast<std::size_t>(y) * rowBytes +
                    static_cast<std::size_t>(copy.left) * 4,
                pixels.Row(y) + static_cast<std::ptrdiff_t>(copy.left) * 4,
                static_cast<std::size_t>(copy.right - copy.left) * 4);
  }
}

void HeadlessDisplay::Withdraw(HWND window) {
  m_windows.erase(window);
  m_stacking.erase(std::remove(m_stacking.begin(), m_stacking.end(), window), m_stacking.end());
}

std::vector<InputEvent> HeadlessDisplay::WaitForEvents(std::optional<std::uint64_t> timeoutMs) {
  if (!m_source) return WaitInRealTime(timeoutMs, WakeDescriptor());
  return m_source(timeoutMs);
}

bool HeadlessDisplay::Capture(Frame* frame) {
  if (frame == nullptr || info.width <= 0 || info.height <= 0) return false;
  frame->width = info.width;
  frame->height = info.height;
  frame->bgra.resize(static_cast<std::size_t>(info.width) * info.height * 4);
  const BYTE fill[4] = {GetBValue(m_desktopColor), GetGValue(m_desktopColor),
                        GetRValue(m_desktopColor), 0xFF};
  for (std::size_t i = 0; i < frame->bgra.size(); i += 4) std::memcpy(&frame->bgra[i], fill, 4);
  if (m_desktopImage.width > 0 && m_desktopImage.height > 0) {
    const SurfaceView image{m_desktopImage.bgra.data(),
                            static_cast<std::ptrdiff_t>(m_desktopImage.width) * 4,
                            m_desktopImage.width, m_desktopImage.height};
    ComposeWindow(frame, POINT{0, 0}, image, PresentMode{});
  }
  for (auto it = m_stacking.rbegin(); it != m_stacking.rend(); ++it) {
    auto found = m_windows.find(*it);
    if (found == m_windows.end() || found->second->pixels == nullptr) continue;
    const Shown& s = *found->second;
    const SurfaceView view{s.pixels.get(), static_cast<std::ptrdiff_t>(s.width) * 4, s.width,
                           s.height};
    ComposeWindow(frame, POINT{s.info.rect.left, s.info.rect.top}, view, s.mode);
  }
  return true;
}

bool Display::Capture(Frame*) {
  return false;
}

}  // namespace platform
