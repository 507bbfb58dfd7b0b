// Quillon as a whole process on a real X server: a fresh Xvfb per test with a desktop picture
// and a work area below a top panel, optionally a compositing manager, the control-driver
// simulator (Snapwake off) and a fake machine whose power key sleeps. Helpers start a copy, wait
// for its two windows (the translucent backdrop and, above it, the colour-keyed option dialog),
// place input on them and collect what the copy reported when it ended. Power actions are only
// reported, as lines on the copy's standard error.
//
// When the environment names the Windows build (wine_copy.h), the copies are Quillon.exe under
// Wine in the tests' prefix instead, on the same server, with the control driver serving the same
// firmware and the doubles giving the same machine; what they carried out is read from Wine's
// relay trace and the power double's record, so the same test bodies run against either build.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/machine/fake_machine.h"
#include "harness/machine/sim_instance.h"
#include "harness/process/child_process.h"
#include "harness/x/compositor.h"
#include "harness/x/weston_server.h"
#include "harness/x/window_manager.h"
#include "harness/x/x_connection.h"
#include "harness/x/x_desktop.h"
#include "harness/x/x_input.h"
#include "harness/x/x_screen.h"
#include "harness/x/x_windows.h"
#include "harness/x/xvfb_server.h"
#include "wine_copy.h"

namespace x11_test {

using harness::Rgb;
using Clock = std::chrono::steady_clock;

// Far beyond anything the popup needs: reached only when something is stuck.
constexpr auto kDeadline = std::chrono::seconds(30);

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// A panel along the top leaves the rest of the screen as the work area.
constexpr int kPanelHeight = 32;
constexpr std::uint32_t kDesktop = Rgb(30, 90, 150);

constexpr int kPopupWidth = 726;
constexpr int kPopupHeight = 179;
// The popup is centred as its template's framed window (6 x 29 pixels larger than the picture),
// so it sits up and left of the exact centre by half of that.
constexpr int kPopupX = (kScreenWidth - kPopupWidth - 6) / 2;
constexpr int kPopupY = kPanelHeight + (kScreenHeight - kPanelHeight - kPopupHeight - 29) / 2;

// Faces of the buttons (client x 7 + 178 (k - 1), y 102, 178 x 66): the frame of the hot one,
// the top line of a normal one.
constexpr int kFaceLeft = 7;
constexpr int kFaceTop = 102;
constexpr int kFaceWidth = 178;
constexpr int kFaceHeight = 66;
constexpr std::uint32_t kHotFrame = Rgb(0, 210, 229);
constexpr std::uint32_t kNormalTopLine = Rgb(72, 72, 72);

// Buttons, 1 to 4: Sleep, Hibernate, Shut down, Do nothing.
constexpr int kSleep = 1;
constexpr int kDoNothing = 4;

constexpr const char* kSleepAction = "SetSuspendState(0, 0, 0)";
constexpr const char* kHibernateAction = "SetSuspendState(1, 0, 0)";
constexpr const char* kPowerOffAction = "ExitWindowsEx(12, 0x80020003)";

// The firmware the copies find: Snapwake off.
constexpr const char* kFirmware =
    "device 0x00120031 0   # Snapwake off\n"
    "device 0x00020021 0\n"
    "method _STA 0x0F\n";
constexpr const char* kSnapwake = "0x00120031";

// The popup's two windows, bottom to top.
struct Popup {
  harness::TopLevel backdrop;
  harness::TopLevel dialog;
};

// What a copy left when it ended.
struct Ending {
  std::optional<int> exitCode;  // none when it had not ended by the deadline
  std::vector<std::string> powerActions;
};

// Who manages the windows on the fixture's server.
enum class Manager {
  kNone,     // nobody: the program places, stacks and focuses its windows itself
  kOpenbox,  // Openbox on the fixture's Xvfb
  kWeston,   // Weston's own window manager, on its XWayland (headless, no input devices)
};

class PopupOnX : public ::testing::Test {
 protected:
  explicit PopupOnX(bool composited = false, Manager manager = Manager::kNone);

  void SetUp() override;

  // A copy on this server (or, of the Linux build, on the X display named, "" for none), this
  // machine and this simulator, the pointer out of its way; the console active or not.
  std::unique_ptr<harness::ChildProcess> StartQuillon(Console console = Console::kActive) {
    return StartQuillon(display, console);
  }
  std::unique_ptr<harness::ChildProcess> StartQuillon(const std::string& onDisplay,
                                                      Console console = Console::kActive);

  // The complete lines the copy wrote on its standard output (one a probe of the device) since
  // the last call.
  std::vector<std::string> LinesSoFar(harness::ChildProcess& copy) const {
    return wine ? wine->LinesSoFar(copy) : copy.LinesSoFar();
  }

  // Sets a value of the simulated device (the driver's under Wine); false when it was refused.
  bool SetDevice(const std::string& id, const std::string& value) const;

  // Whether the copies are the Windows build under Wine.
  bool UnderWine() const { return wine != nullptr; }

  // Waits until the copy shows both windows, the dialog above the backdrop and with the input
  // focus; false when that did not happen by the deadline.
  bool WaitForPopup(const harness::ChildProcess& copy, Popup* popup = nullptr) const;

  // Waits until the screen shows the faces with `hot` as the one hot button, at the popup
  // placed at (left, top); answers whether it did.
  bool WaitForHotButton(int left, int top, int hot) const;

  // Waits for the copy's end and picks out the power actions it carried out: from its error
  // output, or under Wine from the relay trace and the power double's record.
  Ending EndOf(harness::ChildProcess& copy) const;
  // The same for a copy of the Linux build, which reports its actions on its error output.
  static Ending ReportedEnding(harness::ChildProcess& copy);

  // The centre of a button's face with the popup at (left, top).
  static XPoint ButtonCentre(int left, int top, int button) {
    return XPoint{static_cast<short>(left + kFaceLeft + kFaceWidth * (button - 1) + 89),
                  static_cast<short>(top + kFaceTop + 33)};
  }

  // Weston with its XWayland, when it manages the windows: the copies show there.
  std::unique_ptr<harness::WestonServer> weston;
  harness::XvfbServer server{{.width = kScreenWidth, .height = kScreenHeight}};
  // The X display the copies show on.
  std::string display;
  harness::XConnection x{display};
  // The compositing manager when the fixture is composited, the window manager when it is
  // Openbox; null with the reason in `compositorError` or `managerError` when it did not take
  // over.
  std::unique_ptr<harness::ChildProcess> compositor;
  std::string compositorError;
  std::unique_ptr<harness::ChildProcess> windowManager;
  std::string managerError;
  harness::XInput input{x};
  harness::SimInstance sim{kFirmware};
  harness::FakeMachine machine{"suspend"};
  harness::TempDir runtime;
  // The Windows build's copies, when the environment names it.
  std::unique_ptr<WineCopies> wine;
};

// The fixture with and without a compositing manager.
class PopupOnEitherX : public PopupOnX, public ::testing::WithParamInterface<bool> {
 protected:
  PopupOnEitherX() : PopupOnX(GetParam()) {}
};

std::string CompositorName(const ::testing::TestParamInfo<bool>& info);

}  // namespace x11_test
