// LoadLabels as a Windows program, against the real registry and profile reader under Wine: the
// installation folder from HKLM\Software\Kavo\Kavo Halden, the language file lan.inf in it (UTF-16
// with a byte-order mark, as the installer lays it down), the section of the interface language,
// and the English defaults wherever something is missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "popup/LabelSet.h"

namespace {

using Text = std::basic_string<WCHAR>;

const WCHAR kKey[] = L"Software\\Kavo\\Kavo Halden";

const std::vector<Text> kDefaults = {L"Are you sure you want your system to?",
                                     L"Sleep",
                                     L"Sleep (Snapwake)",
                                     L"Hibernate",
                                     L"Shut down",
                                     L"Do nothing"};

std::vector<Text> Texts(const LabelSet& l) {
  return {l.m_msgText,       l.m_sleepText,    l.m_sleepSnapwakeText,
          l.m_hibernateText, l.m_shutDownText, l.m_doNothingText};
}

// A language file whose [LanID] maps the interface language to "Deutsch", with that section's
// texts; `sleepLine` is the Sleep line (empty: none).
Text LanguageFile(const Text& sleepLine) {
  WCHAR id[16];
  std::swprintf(id, 16, L"0x0%x", static_cast<unsigned>(GetUserDefaultUILanguage()));
  Text file = L"[LanID]\r\n" + Text(id) + L"=Deutsch\r\n\r\n[Deutsch]\r\n";
  file += L"msg=M\u00F6chten Sie wirklich, dass Ihr System\r\n";
  if (!sleepLine.empty()) file += sleepLine + L"\r\n";
  file += L"Hibernate=Ruhezustand\r\nShut_down=Herunterfahren\r\nDo_nothing=Nichts tun\r\n";
  return file;
}

// Each case gets a folder of its own under the temporary folder and the registry value.
class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    WCHAR temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    m_folder = Text(temp) + L"quillon-labels\\";
    CreateDirectoryW(m_folder.c_str(), nullptr);
    DeleteFileW((m_folder + L"lan.inf").c_str());
  }
  void TearDown() override {
    DeleteFileW((m_folder + L"lan.inf").c_str());
    RemoveDirectoryW(m_folder.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
  }

  void SetInstallPath(const Text& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const DWORD bytes = static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(RegSetValueExW(key, L"InstallPath", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(folder.c_str()), bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  void WriteLanguageFile(const Text& text) {
    HANDLE file = CreateFileW((m_folder + L"lan.inf").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const Text withMark = L"\uFEFF" + text;
    DWORD written = 0;
    WriteFile(file, withMark.data(), static_cast<DWORD>(withMark.size() * sizeof(WCHAR)), &written,
              nullptr);
    CloseHandle(file);
  }

  Text m_folder;
};

TEST_F(Labels, TheInterfaceLanguagesSectionGivesEachTextItHasAndTheDefaultsTheRest) {
  SetInstallPath(m_folder);
  WriteLanguageFile(LanguageFile(L""));
  LabelSet labels;
  LoadLabels(labels);
  EXPECT_EQ(Text(g_installPath), m_folder);
  EXPECT_EQ(Texts(labels), (std::vector<Text>{L"M\u00F6chten Sie wirklich, dass Ihr System",
                                              L"Sleep", L"Sleep (Snapwake)", L"Ruhezustand",
                                              L"Herunterfahren", L"Nichts tun"}));

  WriteLanguageFile(LanguageFile(L"Sleep=Energie sparen"));
  LoadLabels(labels);
  EXPECT_EQ(Texts(labels)[1], L"Energie sparen");
  EXPECT_EQ(Texts(labels)[2], L"Energie sparen (Snapwake)");
}

TEST_F(Labels, WithoutAFolderOrAFileEveryTextIsTheDefault) {
  const struct {
    const char* name;
    bool setPath;
    bool writeFile;
  } cases[] = {{"no InstallPath value", false, true}, {"no lan.inf in the folder", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
    DeleteFileW((m_folder + L"lan.inf").c_str());
    if (c.setPath) SetInstallPath(m_folder);
    if (c.writeFile) WriteLanguageFile(LanguageFile(L"Sleep=Energie sparen"));
    LabelSet labels;
    LoadLabels(labels);
    EXPECT_EQ(Texts(labels), kDefaults);
  }
}

// A folder too long for the language file's path gives no file at all, never a cut-down path
// that names another file.
TEST_F(Labels, AFolderTooLongForThePathGivesTheDefaults) {
  WriteLanguageFile(LanguageFile(L"Sleep=Energie sparen"));
  SetInstallPath(m_folder + Text(100, L'x') + L"\\");
  LabelSet labels;
  LoadLabels(labels);
  EXPECT_EQ(Texts(labels), kDefaults);
}

}  // namespace
