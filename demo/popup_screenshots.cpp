// Shows the popup as a person would see it: runs Quillon's backdrop and option dialog on the
// headless screen over a machine folder (PLATFORM_ROOT, with the control-driver simulator at
// PLATFORM_DEVICE_DIR), lets its timers run, optionally rests the pointer on one button, writes
// the screen around the popup as a PNG file, and closes the popup with Escape, so nothing is
// carried out.
//
//   popup_screenshots OUTPUT.png [LANGID [CHOICE]]
//
// LANGID is the interface language (hexadecimal, 0x0409 by default); CHOICE 1 to 4 puts the
// pointer on that button (Sleep, Hibernate, Shut down, Do nothing).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/machine/png_write.h"
#include "harness/machine/sample_machine_host.h"
#include "platform/mfc.h"
#include "popup/CBkDlg.h"

namespace {

// The centre of a choice's button: the option dialog lays its buttons out at x 7 + 178 (k - 1),
// y 102, 178 x 66 pixels, over the backdrop's picture.
POINT ButtonCentre(const RECT& popup, int choice) {
  return POINT{popup.left + 7 + 178 * (choice - 1) + 89, popup.top + 102 + 33};
}

// A desktop a person might have: a vertical gradient from teal to deep blue, so the popup's
// translucent panel and soft shadow can be told from what lies beneath them.
platform::Frame DesktopPicture(int width, int height) {
  platform::Frame frame{width, height,
                        std::vector<BYTE>(static_cast<std::size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    const int t = y * 255 / (height - 1);
    const BYTE r = static_cast<BYTE>(20 + t * 10 / 255);
    const BYTE g = static_cast<BYTE>(120 - t * 90 / 255);
    const BYTE b = static_cast<BYTE>(140 - t * 40 / 255);
    for (int x = 0; x < width; ++x) {
      BYTE* p = frame.bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = 255;
    }
  }
  return frame;
}

// The part of the screen around a rectangle, `margin` pixels wider on every side.
platform::Frame Around(const platform::Frame& screen, RECT r, int margin) {
  const int left = std::max(0, static_cast<int>(r.left) - margin);
  const int top = std::max(0, static_cast<int>(r.top) - margin);
  const int right = std::min(screen.width, static_cast<int>(r.right) + margin);
  const int bottom = std::min(screen.height, static_cast<int>(r.bottom) + margin);
  platform::Frame part{right - left, bottom - top, {}};
  part.bgra.reserve(static_cast<std::size_t>(part.width) * part.height * 4);
  for (int y = top; y < bottom; ++y) {
    const BYTE* row = screen.PixelAt(left, y);
    part.bgra.insert(part.bgra.end(), row, row + static_cast<std::ptrdiff_t>(part.width) * 4);
  }
  return part;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [LANGID [CHOICE]]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const LANGID language =
      static_cast<LANGID>(argc >= 3 ? std::strtoul(argv[2], nullptr, 16) : 0x0409);
  const int hover = argc >= 4 ? std::atoi(argv[3]) : 0;
  if (hover < 0 || hover > 4) {
    std::fprintf(stderr, "%s: CHOICE must be 1 to 4\n", argv[0]);
    return 2;
  }

  harness::SampleMachineHost host;
  platform::ScopedHost scope(host);
  host.uiLanguage = language;
  const platform::DisplayInfo screen = host.display.Info();
  host.display.SetDesktop(RGB(20, 80, 120), DesktopPicture(screen.width, screen.height));

  CWinApp app(u"popup_screenshots");
  app.m_hInstance = platform::ProgramModuleHandle();
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);

  CBkDlg popup;
  bool written = false;
  RECT where{0, 0, 0, 0};
  // The script is written once the popup is up and its place is known.
  host.Then([&] {
    ::GetWindowRect(popup.m_hWnd, &where);
    if (hover != 0) {
      const POINT at = ButtonCentre(where, hover);
      host.MoveTo(at.x, at.y);
    }
    // The label timer's two ticks and the first Snapwake poll.
    for (int tick = 0; tick < 4; ++tick) host.AdvanceToNextTimer();
    host.Then([&] {
      platform::Frame frame;
      written = platform::CaptureScreen(&frame) &&
                harness::WriteFramePng(Around(frame, where, 48), output);
      host.Key(VK_ESCAPE);
    });
  });
  popup.DoModal();

  Gdiplus::GdiplusShutdown(token);
  if (!written) {
    std::fprintf(stderr, "%s: could not write %s\n", argv[0], output.c_str());
    return 1;
  }
  std::printf("%s\n", output.c_str());
  return 0;
}
