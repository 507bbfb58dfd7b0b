// LoadLabels: the installation folder from the registry, the language section from the
// interface language, and the five texts from the language file, each with its default.
#include <cstdio>
#include <cstring>

#include "popup/LabelSet.h"

WCHAR g_installPath[130];

namespace {

constexpr WCHAR kInstallKey[] = TEXT("Software\\Kavo\\Kavo Halden");
constexpr WCHAR kInstallPathValue[] = TEXT("InstallPath");
constexpr WCHAR kLanguageFileName[] = TEXT("lan.inf");
constexpr WCHAR kLanguageIdSection[] = TEXT("LanID");
constexpr WCHAR kDefaultSection[] = TEXT("English");
constexpr WCHAR kSnapwakeSuffix[] = TEXT(" (Snapwake)");

// The question is read one unit short of its buffer.
constexpr DWORD kMsgLimit = 255;

constexpr std::size_t kInstallPathUnits = sizeof g_installPath / sizeof g_installPath[0];
constexpr std::size_t kLanguageFilePathUnits = 100;

std::size_t BoundedLength(const WCHAR* text, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

// The registry does not promise a terminated text. Keeps the value read into g_installPath
// when it holds a text that fits with its terminator (adding the terminator where the data has
// none); a value that fills the whole buffer without one is no folder at all, and the buffer
// is cleared so that nothing reads past its end later.
bool TerminateInstallPath(DWORD dataSize) {
  std::size_t units = dataSize / sizeof(WCHAR);
  if (units > kInstallPathUnits) units = kInstallPathUnits;
  if (BoundedLength(g_installPath, units) < units) return true;
  if (units < kInstallPathUnits) {
    g_installPath[units] = 0;
    return true;
  }
  std::memset(g_installPath, 0, sizeof g_installPath);
  return false;
}

// The language file's path: the folder text followed directly by "lan.inf". A folder too long
// for the path buffer gives no path, rather than a cut one that would name some other file.
bool BuildLanguageFilePath(const WCHAR* folder, WCHAR (&path)[kLanguageFilePathUnits]) {
  std::size_t folderLength = BoundedLength(folder, kInstallPathUnits);
  std::size_t nameLength = BoundedLength(kLanguageFileName, kLanguageFilePathUnits);
  if (folderLength + nameLength >= kLanguageFilePathUnits) return false;
  std::memcpy(path, folder, folderLength * sizeof(WCHAR));
  std::memcpy(path + folderLength, kLanguageFileName, (nameLength + 1) * sizeof(WCHAR));
  return true;
}

// "0x0" and the language identifier in lower-case hexadecimal without zero-filling:
// 0x0409 -> "0x0409", 0x1404 -> "0x01404".
void FormatLanguageKey(LANGID language, WCHAR (&key)[64]) {
  char ascii[16];
  int n = std::snprintf(ascii, sizeof ascii, "0x0%x", static_cast<unsigned>(language));
  for (int i = 0; i <= n; ++i) key[i] = static_cast<WCHAR>(ascii[i]);
}

// One text from the language file, or its default when there is no file to consult.
void ReadText(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* def,
              WCHAR* out, DWORD size) {
  if (file != nullptr) {
    GetPrivateProfileStringW(section, key, def, out, size, file);
    return;
  }
  std::size_t n = BoundedLength(def, size - 1);
  std::memcpy(out, def, n * sizeof(WCHAR));
  out[n] = 0;
}

}  // namespace

void LoadLabels(LabelSet& labels) {
  WCHAR languageFile[kLanguageFilePathUnits] = {};
  bool haveLanguageFile = false;

  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    DWORD size = sizeof g_installPath;
    if (RegQueryValueExW(key, kInstallPathValue, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(g_installPath), &size) == ERROR_SUCCESS &&
        TerminateInstallPath(size)) {
      haveLanguageFile = BuildLanguageFilePath(g_installPath, languageFile);
    }
    RegCloseKey(key);
  }
  const WCHAR* file = haveLanguageFile ? languageFile : nullptr;

  // The buffer holds the language key first and then, read with that key, the section name.
  WCHAR section[64];
  FormatLanguageKey(GetUserDefaultUILanguage(), section);
  ReadText(file, kLanguageIdSection, section, kDefaultSection, section, 64);

  ReadText(file, section, TEXT("msg"), TEXT("Are you sure you want your system to?"),
           labels.m_msgText, kMsgLimit);
  ReadText(file, section, TEXT("Sleep"), TEXT("Sleep"), labels.m_sleepText, 64);
  ReadText(file, section, TEXT("Hibernate"), TEXT("Hibernate"), labels.m_hibernateText, 64);
  ReadText(file, section, TEXT("Shut_down"), TEXT("Shut down"), labels.m_shutDownText, 64);
  ReadText(file, section, TEXT("Do_nothing"), TEXT("Do nothing"), labels.m_doNothingText, 64);

  labels.m_sleepSnapwakeText = std::basic_string<WCHAR>(labels.m_sleepText) + kSnapwakeSuffix;
}
