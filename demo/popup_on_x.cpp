// Shows a program on the X display named by DISPLAY as a person would see it: publishes a plain
// desktop colour (also as _XROOTPMAP_ID, so that a compositing manager paints it rather than
// its own grey), optionally starts the compositing manager xcompmgr, starts the program, waits
// until its window is drawn on the screen (and, with keys to type, until one of its windows has
// the focus), writes the whole screen as a PNG file, types the keys named through XTEST, and
// waits for the program to end. The program's output is this
// program's, so what it reports shows.
//
//   popup_on_x [--compositor] [--xft-dpi DPI] OUTPUT.png [KEY...] -- PROGRAM [ARGUMENT...]
//
// KEY is an X keysym name (Right, Return, Escape ...). --xft-dpi publishes "Xft.dpi: DPI" in the
// root's resources before the program starts, as a desktop set to another scale does. The exit
// status is the program's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness/machine/png_write.h"
#include "harness/process/child_environment.h"
#include "harness/process/child_process.h"
#include "harness/x/compositor.h"
#include "harness/x/window_watch.h"
#include "harness/x/x_connection.h"
#include "harness/x/x_screen.h"
#include "harness/x/x_windows.h"
#include "platform/display.h"

namespace {

constexpr auto kShowDeadline = std::chrono::seconds(20);
constexpr auto kFocusDeadline = std::chrono::seconds(5);
constexpr auto kEndDeadline = std::chrono::seconds(20);
constexpr auto kCompositorDeadline = std::chrono::seconds(10);

// The desktop: a dark teal, plain so that the window's first frame can be told from it.
constexpr unsigned kDesktopRed = 20;
constexpr unsigned kDesktopGreen = 96;
constexpr unsigned kDesktopBlue = 112;

struct Options {
  bool compositor = false;
  std::string xftDpi;
  std::string output;
  std::vector<std::string> keys;
  std::vector<std::string> program;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compositor") == 0) {
      options.compositor = true;
    } else if (std::strcmp(argv[i], "--xft-dpi") == 0 && i + 1 < argc) {
      options.xftDpi = argv[++i];
    } else {
      break;
    }
  }
  if (i >= argc) return false;
  options.output = argv[i++];
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) options.keys.emplace_back(argv[i]);
  for (++i; i < argc; ++i) options.program.emplace_back(argv[i]);
  return !options.program.empty();
}

// Publishes the desktop colour as the root's background and as _XROOTPMAP_ID. The pixmap lives
// as long as this connection.
void PublishDesktop(Display* display) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XColor colour{};
  colour.red = static_cast<unsigned short>(kDesktopRed * 257);
  colour.green = static_cast<unsigned short>(kDesktopGreen * 257);
  colour.blue = static_cast<unsigned short>(kDesktopBlue * 257);
  XAllocColor(display, DefaultColormap(display, screen), &colour);
  const Pixmap tile =
      XCreatePixmap(display, root, 1, 1, static_cast<unsigned>(DefaultDepth(display, screen)));
  GC gc = XCreateGC(display, tile, 0, nullptr);
  XSetForeground(display, gc, colour.pixel);
  XFillRectangle(display, tile, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  XSetWindowBackgroundPixmap(display, root, tile);
  XClearWindow(display, root);
  const Atom rootPixmap = XInternAtom(display, "_XROOTPMAP_ID", False);
  XChangeProperty(display, root, rootPixmap, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&tile), 1);
  XSync(display, False);
}

// The root's RESOURCE_MANAGER property holding Xft.dpi, as xrdb sets it.
void PublishXftDpi(Display* display, const std::string& dpi) {
  const std::string resources = "Xft.dpi:\t" + dpi + "\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(display, False);
}

// The whole screen as the platform's frame.
bool CaptureRoot(Display* display, platform::Frame& frame) {
  const int screen = DefaultScreen(display);
  frame.width = DisplayWidth(display, screen);
  frame.height = DisplayHeight(display, screen);
  const harness::ScreenArea area = harness::ReadScreen(display, 0, 0, frame.width, frame.height);
  if (area.pixels.empty()) return false;
  frame.bgra.resize(area.pixels.size() * 4);
  BYTE* out = frame.bgra.data();
  for (const std::uint32_t rgb : area.pixels) {
    *out++ = static_cast<BYTE>(rgb & 0xFF);
    *out++ = static_cast<BYTE>((rgb >> 8) & 0xFF);
    *out++ = static_cast<BYTE>((rgb >> 16) & 0xFF);
    *out++ = 255;
  }
  return true;
}

// Waits until one of the program's top-level windows holds the input focus (the program gives
// it to its active window, which need not be the first one it mapped: a popup's dialog rides
// on its backdrop); false when the deadline passes first.
bool WaitForFocus(const harness::XConnection& x, pid_t pid) {
  harness::WatchTopLevels(x);
  return x.WaitUntil(
      [&] {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(x.Get(), &focus, &revert);
        // Reading the windows also makes their focus changes wake the wait.
        const std::vector<harness::TopLevel> windows = harness::TopLevelsOf(x, pid);
        return std::any_of(windows.begin(), windows.end(),
                           [&](const harness::TopLevel& w) { return w.id == focus; });
      },
      harness::Clock::now() + kFocusDeadline);
}

void TypeKeys(Display* display, const std::vector<std::string>& keys) {
  for (const std::string& name : keys) {
    const KeySym symbol = XStringToKeysym(name.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      std::fprintf(stderr, "popup_on_x: no key %s on this keyboard\n", name.c_str());
      continue;
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: popup_on_x [--compositor] [--xft-dpi DPI] OUTPUT.png [KEY...] -- PROGRAM "
                 "[ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "popup_on_x: no X display (DISPLAY)\n");
    return 1;
  }
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
    std::fprintf(stderr, "popup_on_x: the X server has no XTEST extension\n");
    return 1;
  }
  PublishDesktop(display);
  if (!options.xftDpi.empty()) PublishXftDpi(display, options.xftDpi);
  std::string why;
  std::unique_ptr<harness::ChildProcess> compositor;
  if (options.compositor) {
    compositor = harness::StartCompositor(display, harness::EnvironmentWith({}),
                                          harness::Clock::now() + kCompositorDeadline, why);
    if (!compositor) {
      std::fprintf(stderr, "popup_on_x: %s\n", why.c_str());
      return 1;
    }
  }
  harness::WindowWatch watch(display);
  if (!watch.Error().empty()) {
    std::fprintf(stderr, "popup_on_x: %s\n", watch.Error().c_str());
    return 1;
  }
  harness::ChildProcess program(options.program, harness::EnvironmentWith({}), {});
  if (!program.Started()) {
    std::fprintf(stderr, "popup_on_x: %s did not start\n", options.program[0].c_str());
    return 1;
  }
  const auto shown = watch.WaitUntilDrawn(program.Pid(), program.PidFd(),
                                          harness::Clock::now() + kShowDeadline, why);
  if (!shown) {
    std::fprintf(stderr, "popup_on_x: %s\n", why.c_str());
    return 1;
  }
  // With keys to type, the screen is written once one of the program's windows has the focus: by
  // then every window it shows first is drawn (under Wine Quillon's option dialog is mapped
  // before its backdrop).
  if (!options.keys.empty()) {
    const harness::XConnection watcher(DisplayString(display));
    if (watcher.Get() == nullptr || !WaitForFocus(watcher, program.Pid())) {
      // Wine leaves the X focus to a window manager, which offers it to a mapped window; with
      // none on the server, the topmost window of the program gets it here.
      const std::vector<harness::TopLevel> windows =
          watcher.Get() != nullptr ? harness::TopLevelsOf(watcher, program.Pid())
                                   : std::vector<harness::TopLevel>{};
      if (windows.empty()) {
        std::fprintf(stderr, "popup_on_x: the window did not take the focus; typing anyway\n");
      } else {
        XSetInputFocus(display, windows.back().id, RevertToParent, CurrentTime);
        XSync(display, False);
      }
    }
  }
  platform::Frame screen;
  if (!CaptureRoot(display, screen) || !harness::WriteFramePng(screen, options.output)) {
    std::fprintf(stderr, "popup_on_x: could not write %s\n", options.output.c_str());
    return 1;
  }
  std::printf(
      "%s: the screen with the window %dx%d at (%d, %d), drawn %.0f ms after the start\n",
      options.output.c_str(), shown->width, shown->height, shown->x, shown->y,
      std::chrono::duration<double, std::milli>(shown->drawn - program.StartTime()).count());
  std::fflush(stdout);
  if (!options.keys.empty()) TypeKeys(display, options.keys);
  const auto status = program.WaitForExit(harness::Clock::now() + kEndDeadline);
  if (!status) {
    std::fprintf(stderr, "popup_on_x: the program did not end; ending it\n");
    return 1;
  }
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : 1;
}
