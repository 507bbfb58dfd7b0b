// The option dialog's texts on screen: the question and the four button labels come from the
// language file of the installation folder for the interface language, the Sleep label gains
// the Snapwake suffix while the feature is on, and the controls stand where the layout puts them.
#include <cstring>

#include "popup_fixture.h"

namespace popup_test {
namespace {

std::string Utf16LeWithBom(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

class Labels : public PopupTest {
 protected:
  Labels() { std::memset(g_installPath, 0, sizeof g_installPath); }
  ~Labels() override { std::memset(g_installPath, 0, sizeof g_installPath); }
};

TEST_F(Labels, TheLanguageFileOfTheInterfaceLanguageGivesEveryText) {
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\n"
      "\"InstallPath\"=\"C:\\\\Kavo\\\\\"\n");
  host.WriteFile("c/Kavo/lan.inf",
                 Utf16LeWithBom(u"[LanID]\r\n0x0409=English\r\n0x0407=German\r\n\r\n"
                                u"[German]\r\nmsg=Was soll Ihr System tun?\r\n"
                                u"Sleep=Energie sparen\r\nHibernate=Ruhezustand\r\n"
                                u"Shut_down=Herunterfahren\r\nDo_nothing=Nichts tun\r\n"));
  host.uiLanguage = 0x0407;
  snapwakeOn = true;
  std::vector<std::u16string> texts;
  RECT question{};
  RECT doNothing{};
  host.Then([&] {
        CFDlg& dlg = Dialog();
        for (CWnd* w :
             {static_cast<CWnd*>(&dlg.m_question), static_cast<CWnd*>(&dlg.m_btnSleep),
              static_cast<CWnd*>(&dlg.m_btnHibernate), static_cast<CWnd*>(&dlg.m_btnShutDown),
              static_cast<CWnd*>(&dlg.m_btnDoNothing)}) {
          texts.push_back(TextOf(*w));
        }
        dlg.m_question.GetWindowRect(&question);
        dlg.m_btnDoNothing.GetWindowRect(&doNothing);
      })
      .KeyDown(VK_ESCAPE);
  EXPECT_EQ(RunPopup(), IDCANCEL);
  EXPECT_EQ(texts,
            (std::vector<std::u16string>{u"Was soll Ihr System tun?", u"Energie sparen (Snapwake)",
                                         u"Ruhezustand", u"Herunterfahren", u"Nichts tun"}));
  EXPECT_EQ(question.left, kPopupX + 7);
  EXPECT_EQ(question.top, kPopupY + 51);
  EXPECT_EQ(question.right - question.left, 719);
  EXPECT_EQ(question.bottom - question.top, 30);
  EXPECT_EQ(doNothing.left, kPopupX + 541);
  EXPECT_EQ(doNothing.top, kPopupY + 102);
  EXPECT_EQ(doNothing.right - doNothing.left, 178);
  EXPECT_EQ(doNothing.bottom - doNothing.top, 66);
}

}  // namespace
}  // namespace popup_test
