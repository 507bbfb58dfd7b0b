// The whole popup on the scripted host: a fixture that runs the backdrop as the application
// does (GDI+ running, one modal call) against a scripted machine (power policy, console,
// privilege, a Snapwake device), with helpers to find the option dialog while it runs, to place
// input on its buttons and to read the power actions it reported.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc.h"
#include "platform/scripted_host.h"
#include "popup/CBkDlg.h"
#include "popup/CFDlg.h"

namespace popup_test {

// Where the backdrop lands on the default 1920 x 1040 work area, and its size (the image's).
constexpr int kPopupX = 594;
constexpr int kPopupY = 416;
constexpr int kPopupWidth = 726;
constexpr int kPopupHeight = 179;

// Screen position of the centre of a choice's button (buttons at client x 7 + 178 (k - 1),
// y 102, 178 x 66).
inline POINT ButtonCentre(MenuChoice choice) {
  return POINT{kPopupX + 7 + 178 * (choice - 1) + 89, kPopupY + 102 + 33};
}

// The control id of a choice's button as the dialog resource numbers them; 0 for no choice.
inline int ButtonIdOf(MenuChoice choice) {
  switch (choice) {
    case kChoiceSleep:
      return 1000;
    case kChoiceHibernate:
      return 1001;
    case kChoiceShutDown:
      return 1002;
    case kChoiceDoNothing:
      return 1003;
    default:
      return 0;
  }
}

// A control driver whose status answer carries the Snapwake bit.
class SnapwakeDriver : public platform::DeviceEndpoint {
 public:
  explicit SnapwakeDriver(const bool* on) : m_on(on) {}
  bool Control(DWORD, const BYTE*, DWORD, BYTE* out, DWORD outSize, DWORD* returned,
               DWORD*) override {
    const BYTE answer[4] = {static_cast<BYTE>(*m_on ? 1 : 0), 0, 0, 0};
    const DWORD n = outSize < 4 ? outSize : 4;
    for (DWORD i = 0; i < n; ++i) out[i] = answer[i];
    *returned = n;
    return true;
  }

 private:
  const bool* m_on;
};

// The scripted host, with a look at the windows at the moment an effect is reported.
class PopupHost : public platform::ScriptedHost {
 public:
  std::function<void(const platform::Effect&)> onPerform;
  DWORD Perform(const platform::Effect& effect) override {
    if (onPerform) onPerform(effect);
    return ScriptedHost::Perform(effect);
  }
};

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    host.onScriptError = [](const std::string& message) { ADD_FAILURE() << message; };
    host.devices = std::vector<platform::DeviceRecord>{{u"ACPI", u"ACPI\\PNP0C14\\QVN"}};
    host.deviceFiles[u"QVNACPI"] = [this]() -> std::unique_ptr<platform::DeviceEndpoint> {
      return std::make_unique<SnapwakeDriver>(&snapwakeOn);
    };
    // The application object, whose module holds the program's resources (the button faces).
    m_app.m_hInstance = platform::ProgramModuleHandle();
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
    // The process-wide values start as in a fresh process.
    g_snapwakeOn = false;
    g_labelRefreshTicks = 0;
  }
  ~PopupTest() override { Gdiplus::GdiplusShutdown(m_gdiplusToken); }

  // Runs the popup from construction to the end of DoModal, as the application does; the
  // script set up on `host` drives it. Answers DoModal's result.
  INT_PTR RunPopup() {
    CBkDlg popup;
    m_popup = &popup;
    const INT_PTR result = popup.DoModal();
    foregroundAfterEnd = popup.m_foreground;
    m_popup = nullptr;
    return result;
  }

  // While the popup runs (inside a Then step): the backdrop and the option dialog.
  CBkDlg& Backdrop() const { return *m_popup; }
  CFDlg& Dialog() const {
    EXPECT_NE(m_popup->m_foreground, nullptr);
    return *static_cast<CFDlg*>(m_popup->m_foreground);
  }

  // The power actions reported, as "Call(args)" lines.
  std::vector<std::string> PowerActions() const {
    std::vector<std::string> lines;
    for (const platform::Effect& effect : host.effects) {
      if (effect.call == "SetSuspendState" || effect.call == "ExitWindowsEx") {
        lines.push_back(effect.ToString());
      }
    }
    return lines;
  }

  // Clicks the button of a choice.
  void ClickChoice(MenuChoice choice) {
    const POINT at = ButtonCentre(choice);
    host.MoveTo(at.x, at.y).Click(at.x, at.y);
  }

  PopupHost host;
  platform::ScopedHost scope{host};
  bool snapwakeOn = false;
  // The backdrop's foreground dialog after DoModal returned (it is deleted by then).
  CStandardDialog* foregroundAfterEnd = reinterpret_cast<CStandardDialog*>(1);

 private:
  CWinApp m_app{u"test_popup"};
  ULONG_PTR m_gdiplusToken = 0;
  CBkDlg* m_popup = nullptr;
};

// The selection shown on the four buttons: which carry m_selected and which draw the hot face.
struct ButtonLook {
  MenuChoice selected = kChoiceNone;  // the one selected button, or kChoiceNone for none/several
  MenuChoice hot = kChoiceNone;       // the one hot button, likewise
};

inline ButtonLook LookOf(CFDlg& dlg) {
  ButtonLook look;
  int selected = 0;
  int hot = 0;
  for (MenuChoice k = kChoiceSleep; k <= kChoiceDoNothing; ++k) {
    if (dlg.ButtonOf(k).m_selected) {
      ++selected;
      look.selected = k;
    }
    if (dlg.ButtonOf(k).m_face == kFaceHot) {
      ++hot;
      look.hot = k;
    }
  }
  if (selected != 1) look.selected = kChoiceNone;
  if (hot != 1) look.hot = kChoiceNone;
  return look;
}

// The choice whose button has the keyboard focus, or kChoiceNone.
inline MenuChoice FocusedChoice(CFDlg& dlg) {
  const HWND focus = ::GetFocus();
  if (focus == nullptr || ::GetParent(focus) != dlg.m_hWnd) return kChoiceNone;
  return ChoiceOfControl(::GetDlgCtrlID(focus));
}

// The dialog's default button id (DM_GETDEFID), 0 when it has none.
inline int DefaultId(CFDlg& dlg) {
  const LRESULT answer = ::SendMessageW(dlg.m_hWnd, DM_GETDEFID, 0, 0);
  return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

inline std::u16string TextOf(CWnd& wnd) {
  WCHAR buffer[300] = {};
  wnd.GetWindowText(buffer, 300);
  return buffer;
}

}  // namespace popup_test
