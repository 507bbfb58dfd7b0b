// Test support for the toolkit: a fixture with a scripted host (script errors fail the test) and
// GDI+ running and an application object whose module holds Quillon's resources, a message loop
// with the framework's pre-translation, and the test dialogs: a foreground dialog on template 104
// holding four bitmap buttons and the colour label, and a backdrop that makes it, each logging what
// happens to them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdiplus.h"
#include "platform/mfc.h"
#include "platform/scripted_host.h"
#include "resource.h"
#include "ui/BananaBtn.h"
#include "ui/CStandardDialog.h"
#include "ui/CTranslucentDialog.h"
#include "ui/CXColorStatic.h"

namespace ui_test {

using Log = std::vector<std::string>;

// The desktop colour of the fixture's screen.
constexpr COLORREF kDesktop = RGB(30, 90, 150);
// The backdrop picture (PNG resource 136), decoded as the backdrop decodes it.
std::unique_ptr<Gdiplus::Bitmap> LoadPicture();
// What a pixel of the picture shows over the desktop: its premultiplied colour composed
// source-over, each division by 255 rounded.
COLORREF OverDesktop(const Gdiplus::Color& straight, COLORREF desktop);
RECT WindowRectOf(HWND hwnd);

class COptionsDialog : public CStandardDialog {
 public:
  static constexpr int kButtons = 4;

  COptionsDialog(Log* log, CWnd* parent) : CStandardDialog(IDD_FDLG, parent), m_log(log) {}
  ~COptionsDialog() override;

  BananaBtn m_buttons[kButtons];
  CXColorStatic m_question;
  // Commands received: (id, notification code).
  std::vector<std::pair<int, int>> m_commands;
  // The control window each command names (lParam).
  std::vector<HWND> m_senders;
  // OnOK and OnCancel end the dialog (through the toolkit) unless cleared.
  bool m_endOnClose = true;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Gives the buttons their faces and places them in a row at (20 + 180 i, 50), 178 x 66.
  void LayOutButtons();

 private:
  void Add(const std::string& line) { m_log->push_back(line); }
  Log* m_log;
};

class CTestBackdrop : public CTranslucentDialog {
 public:
  explicit CTestBackdrop(Log* log) : m_log(log) {}

  bool m_makeForeground = true;
  COptionsDialog* Options() const { return static_cast<COptionsDialog*>(m_foreground); }

  CStandardDialog* MakeForegroundDialog() override;
  void PrepareContent() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Add(const std::string& line) { m_log->push_back(line); }
  Log* m_log;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs the script to its end: a last step posts WM_QUIT. Queued messages pass through the
  // framework's pre-translation, as in the programs' loops.
  void RunScript();
  // Dispatches whatever waits now, without the host's script.
  void Drain();

  platform::ScriptedHost host;
  Log log;

 private:
  std::unique_ptr<platform::ScopedHost> m_scope;
  // The program's application object, whose module holds the resources.
  std::unique_ptr<CWinApp> m_app;
  ULONG_PTR m_gdiplusToken = 0;
};

}  // namespace ui_test
