// CDialog on the dialog manager, tested as call sequences: modal runs that end during
// initialisation, by a queued command, by WM_CLOSE and by Escape through the pre-translation
// walk; data exchange binding controls (and failing on a missing one); owner-draw controls
// drawing through the dialog; modeless creation and destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc.h"
#include "platform/scripted_host.h"

namespace {

using Log = std::vector<std::string>;

// Only kTemplateId is registered as a resource and only kButtonId occurs in its template. The
// other two constants name a dialog and a control that do not exist, for the failure cases.
constexpr UINT kTemplateId = 4101;
constexpr UINT kMissingTemplateId = 4199;
constexpr int kButtonId = 1000;
constexpr int kAbsentId = 1999;

// Templates are little-endian, so the low byte goes first: 0x0080 becomes the bytes 80 00.
void PutWord(std::vector<BYTE>& b, WORD w) {
  b.push_back(static_cast<BYTE>(w & 0xFF));
  b.push_back(static_cast<BYTE>(w >> 8));
}
void PutDword(std::vector<BYTE>& b, DWORD d) {
  PutWord(b, static_cast<WORD>(d & 0xFFFF));
  PutWord(b, static_cast<WORD>(d >> 16));
}
// Writes UTF-16 units and a zero word to end them. The terminator also counts towards the
// alignment of what follows.
void PutText(std::vector<BYTE>& b, std::u16string_view text) {
  for (char16_t c : text) PutWord(b, c);
  PutWord(b, 0);
}

// A classic template: a hidden popup dialog with one owner-draw button, id kButtonId.
std::vector<BYTE> DialogTemplate() {
  std::vector<BYTE> b;
  // The style lacks WS_VISIBLE, which keeps the dialog hidden until a test shows it.
  PutDword(b, WS_POPUP);
  PutDword(b, 0);
  PutWord(b, 1);  // one item
  // Position and size, in dialog units rather than pixels.
  for (int v : {0, 0, 100, 40}) PutWord(b, static_cast<WORD>(v));
  PutWord(b, 0);  // no menu
  PutWord(b, 0);  // the dialog class
  PutText(b, u"Test");
  while (b.size() % 4 != 0) b.push_back(0);
  // An item has to start on a four-byte boundary, hence the padding above. The header takes 22
  // bytes up to the title and "Test" with its terminator 10 more, so the item starts at 32 and no
  // padding is added. A title one letter longer would end at 34 and need two bytes.
  PutDword(b, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW);
  PutDword(b, 0);
  for (int v : {5, 5, 40, 14}) PutWord(b, static_cast<WORD>(v));
  PutWord(b, kButtonId);
  // 0xFFFF announces that the next word is a predefined class number and not the start of a class
  // name.
  PutWord(b, 0xFFFF);
  PutWord(b, 0x0080);  // Button
  PutText(b, u"Go");
  PutWord(b, 0);  // no creation data
  return b;
}

class CLoggingButton : public CButton {
 public:
  explicit CLoggingButton(Log& log) : m_log(log) {}
  void PreSubclassWindow() override { m_log.push_back("button PreSubclassWindow"); }
  // The button's owner gets the draw request and passes it back to this object, which works only
  // once the button's window is bound to it.
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    m_log.push_back("button DrawItem " + std::to_string(dis->CtlID));
  }

 private:
  Log& m_log;
};

// What the dialog does at initialisation, chosen by the test.
enum class InitAction { kNothing, kEndDialog, kPostOk, kPostClose, kEscapeOnButton };

class CTestDialog : public CDialog {
 public:
  // The button takes the parameter and not m_log, because members are initialised in the order of
  // their declaration and m_log comes last. Dialog and button write to one log, so their calls
  // appear in a single sequence.
  CTestDialog(Log& log, UINT id = kTemplateId, CWnd* parent = nullptr)
      : CDialog(id, parent), m_button(log), m_log(log) {}

  InitAction m_action = InitAction::kNothing;
  int m_boundId = kButtonId;
  CLoggingButton m_button;

  void DoDataExchange(CDataExchange* pDX) override {
    m_log.push_back(pDX->m_bSaveAndValidate ? "DoDataExchange save" : "DoDataExchange load");
    // The binding attaches the button's window to m_button during the first exchange. The save
    // exchange finds it already bound, which is why PreSubclassWindow is logged once even when OK
    // runs a second exchange.
    DDX_Control(pDX, m_boundId, m_button);
  }
  BOOL OnInitDialog() override {
    // The base has to run first: it performs the load exchange, and the Escape case below needs
    // the bound button's handle. It returns 0 when that exchange failed.
    const BOOL base = CDialog::OnInitDialog();
    m_log.push_back("OnInitDialog " + std::to_string(base));
    switch (m_action) {
      case InitAction::kNothing:
        break;
      case InitAction::kEndDialog:
        EndDialog(7);
        break;
      case InitAction::kPostOk:
        // Posted and not sent, so the command waits for the modal loop and passes through
        // PreTranslateMessage.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      case InitAction::kPostClose:
        PostMessage(WM_CLOSE);
        break;
      case InitAction::kEscapeOnButton:
        ::PostMessageW(m_button.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
    }
    return base;
  }
  void OnOK() override {
    m_log.push_back("OnOK");
    // The base exchanges the data and then ends the dialog, so "OnOK" is logged before
    // "DoDataExchange save". OnCancel's base ends it without an exchange.
    CDialog::OnOK();
  }
  void OnCancel() override {
    m_log.push_back("OnCancel");
    CDialog::OnCancel();
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Just these two kinds are logged. Paint and other incidental messages would make the expected
    // sequences depend on the window system.
    if (pMsg->message == WM_COMMAND || pMsg->message == WM_KEYDOWN) {
      m_log.push_back("PreTranslateMessage " + std::to_string(pMsg->message) + " " +
                      (pMsg->hwnd == m_hWnd ? "dialog" : "control"));
    }
    // The base is what turns Escape into Cancel. Without this call the key would go on to the
    // button and the dialog would stay open.
    return CDialog::PreTranslateMessage(pMsg);
  }
  void PostNcDestroy() override { m_log.push_back("PostNcDestroy"); }

 private:
  Log& m_log;
};

class MfcDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The entry points into these bytes and is itself registered by address, so both are static
    // and outlast every test of the suite.
    static const std::vector<BYTE> bytes = DialogTemplate();
    static const platform::ResourceEntry entry{kResourceTypeDialog,
                                               nullptr,
                                               static_cast<WORD>(kTemplateId),
                                               0x0409,
                                               bytes.data(),
                                               static_cast<DWORD>(bytes.size())};
    platform::RegisterModuleResources(platform::ProgramModuleHandle(), &entry, 1);
  }

  platform::ScriptedHost m_host;
  platform::ScopedHost m_scope{m_host};
  Log m_log;
};

TEST_F(MfcDialog, ModalRunsEndAsTheirCausesSay) {
  // The log holds message numbers in decimal, as std::to_string writes them: WM_COMMAND, 0x0111,
  // appears as 273 and WM_KEYDOWN, 0x0100, as 256.
  const std::string kCommand = std::to_string(WM_COMMAND);
  const std::string kKeyDown = std::to_string(WM_KEYDOWN);
  const struct {
    const char* name;
    InitAction action;
    INT_PTR result;
    Log expected;
  } cases[] = {
      // Ended during initialisation: no loop runs and nothing is pre-translated.
      {"end in init",
       InitAction::kEndDialog,
       7,
       {"DoDataExchange load", "button PreSubclassWindow", "OnInitDialog 1", "PostNcDestroy"}},
      // A queued OK command passes the pre-translation, then OnOK exchanges the data and ends.
      {"queued ok",
       InitAction::kPostOk,
       IDOK,
       {"DoDataExchange load", "button PreSubclassWindow", "OnInitDialog 1",
        "PreTranslateMessage " + kCommand + " dialog", "OnOK", "DoDataExchange save",
        "PostNcDestroy"}},
      // WM_CLOSE becomes a queued Cancel command.
      {"close",
       InitAction::kPostClose,
       IDCANCEL,
       {"DoDataExchange load", "button PreSubclassWindow", "OnInitDialog 1",
        "PreTranslateMessage " + kCommand + " dialog", "OnCancel", "PostNcDestroy"}},
      // Escape aimed at the button walks up to the dialog, whose dialog manager turns it into
      // Cancel.
      {"escape",
       InitAction::kEscapeOnButton,
       IDCANCEL,
       {"DoDataExchange load", "button PreSubclassWindow", "OnInitDialog 1",
        "PreTranslateMessage " + kKeyDown + " control", "OnCancel", "PostNcDestroy"}},
  };
  for (const auto& c : cases) {
    m_log.clear();
    CTestDialog dialog(m_log);
    dialog.m_action = c.action;
    EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
    EXPECT_EQ(m_log, c.expected) << c.name;
    // However the run ended, both objects must have let go of their windows, or a later use would
    // reach a destroyed handle.
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.name;
    EXPECT_EQ(dialog.m_button.m_hWnd, nullptr) << c.name;
  }
}

// The exchange starts but finds no control 1999, so the button is not bound and the base
// OnInitDialog returns 0. DoModal reports -1, yet the window had been created, and so
// PostNcDestroy still comes.
TEST_F(MfcDialog, AMissingControlFailsTheBindingAndEndsTheDialog) {
  CTestDialog dialog(m_log);
  dialog.m_boundId = kAbsentId;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(m_log, (Log{"DoDataExchange load", "OnInitDialog 0", "PostNcDestroy"}));
}

TEST_F(MfcDialog, AMissingTemplateMakesNoDialog) {
  CTestDialog dialog(m_log, kMissingTemplateId);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create(kMissingTemplateId));
  // No window ever existed, so not even PostNcDestroy is logged.
  EXPECT_TRUE(m_log.empty());
}

TEST_F(MfcDialog, ModelessDialogDrawsItsOwnerDrawnControlThroughTheControlObject) {
  CTestDialog dialog(m_log);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  ASSERT_NE(dialog.m_button.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_button.GetDlgCtrlID(), kButtonId);
  // The lookup returns the very object bound by the exchange and not a temporary wrapper around
  // the handle.
  EXPECT_EQ(dialog.GetDlgItem(kButtonId), &dialog.m_button);
  // The template leaves the dialog hidden, and a child of a hidden window is not painted. The log
  // is cleared afterwards to drop what creation and showing wrote.
  dialog.ShowWindow(SW_SHOW);
  m_log.clear();

  ::RedrawWindow(dialog.m_button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // RDW_UPDATENOW paints before the call returns, so the entry is there without a message loop.
  EXPECT_EQ(m_log, (Log{"button DrawItem " + std::to_string(kButtonId)}));

  m_log.clear();
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(m_log, (Log{"PostNcDestroy"}));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_button.m_hWnd, nullptr);
}

}  // namespace
