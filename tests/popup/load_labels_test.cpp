// The option dialog's texts: the installation folder from the registry, the section from the
// interface language, the texts from the language file, and the English defaults wherever
// something is missing, too long or broken. However large the language file, one load opens
// it once.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scripted_host.h"
#include "popup/LabelSet.h"

namespace {

using platform::ScopedHost;
using platform::ScriptedHost;
using Texts = std::vector<std::u16string>;

// msg, Sleep, Sleep with Snapwake, Hibernate, Shut down, Do nothing.
const Texts kDefaults = {u"Are you sure you want your system to?",
                         u"Sleep",
                         u"Sleep (Snapwake)",
                         u"Hibernate",
                         u"Shut down",
                         u"Do nothing"};

const Texts kGerman = {u"M\u00F6chten Sie wirklich, dass Ihr System",
                       u"Energie sparen",
                       u"Energie sparen (Snapwake)",
                       u"Ruhezustand",
                       u"Herunterfahren",
                       u"Nichts tun"};

// The key as a 32-bit program on a 64-bit kernel finds it.
constexpr char kKeyLine[] = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\n";

constexpr char16_t kGermanLanguageFile[] =
    u"[LanID]\r\n"
    u"0x0409=English\r\n"
    u"0x0407=German\r\n"
    u"\r\n"
    u"[English]\r\n"
    u"msg=Are you sure you want your system to?\r\n"
    u"Sleep=Sleep\r\n"
    u"Hibernate=Hibernate\r\n"
    u"Shut_down=Shut down\r\n"
    u"Do_nothing=Do nothing\r\n"
    u"\r\n"
    u"[German]\r\n"
    u"msg=M\u00F6chten Sie wirklich, dass Ihr System\r\n"
    u"Sleep=Energie sparen\r\n"
    u"Hibernate=Ruhezustand\r\n"
    u"Shut_down=Herunterfahren\r\n"
    u"Do_nothing=Nichts tun\r\n";

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf16LeWithBom(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// A folder text as a .reg string value: backslashes doubled.
std::string RegString(std::u16string_view text) {
  std::string out;
  for (char c : Utf8(text)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return "\"" + out + "\"";
}

// A value's bytes as a .reg hex(1) list: REG_SZ data exactly as given, terminator or not.
std::string RegHexText(std::u16string_view text) {
  std::string out = "hex(1):";
  char byte[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%s%02x,%02x", i == 0 ? "" : ",", text[i] & 0xFF,
                  text[i] >> 8);
    out += byte;
  }
  return out;
}

// "C:\Kavo\" is "c/Kavo/" under the host's root.
std::string HostRelative(std::u16string_view platformPath) {
  std::string path = Utf8(platformPath.substr(3));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return "c/" + path;
}

class LoadLabelsTest : public ::testing::Test {
 protected:
  LoadLabelsTest() { std::memset(g_installPath, 0, sizeof g_installPath); }

  void Install(std::u16string_view folder) {
    host.WriteRegistry(std::string("Windows Registry Editor Version 5.00\n\n") + kKeyLine +
                       "\"InstallPath\"=" + RegString(folder) + "\n");
  }
  void WriteLanguageFile(std::u16string_view path, std::u16string_view text) {
    host.WriteFile(HostRelative(path), Utf16LeWithBom(text));
  }

  Texts Load() {
    LabelSet labels;
    LoadLabels(labels);
    return {labels.m_msgText,       labels.m_sleepText,    labels.m_sleepSnapwakeText,
            labels.m_hibernateText, labels.m_shutDownText, labels.m_doNothingText};
  }

  ScriptedHost host;
  ScopedHost scope{host};
};

TEST_F(LoadLabelsTest, ReadsTheSectionOfTheInterfaceLanguage) {
  Install(u"C:\\Program Files\\Kavo\\");
  WriteLanguageFile(u"C:\\Program Files\\Kavo\\lan.inf", kGermanLanguageFile);
  host.uiLanguage = 0x0407;
  EXPECT_EQ(Load(), kGerman);
  EXPECT_EQ(std::u16string(g_installPath), u"C:\\Program Files\\Kavo\\");
}

TEST_F(LoadLabelsTest, FallsBackToTheEnglishDefaultsWhenThereIsNothingToRead) {
  const struct {
    const char* name;
    std::string registry;
  } cases[] = {
      {"no registry key", ""},
      {"key without the value", std::string(kKeyLine)},
      {"key only in the 64-bit view",
       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\n\"InstallPath\"=\"C:\\\\Kavo\\\\\"\n"},
      {"value longer than 260 bytes",
       kKeyLine + ("\"InstallPath\"=\"C:\\\\" + std::string(140, 'k') + "\\\\\"\n")},
      {"folder without a language file",
       kKeyLine + std::string("\"InstallPath\"=\"C:\\\\Nil\\\\\"\n")},
      {"folder without trailing separator",
       kKeyLine + std::string("\"InstallPath\"=\"C:\\\\Kavo\"\n")},
  };
  WriteLanguageFile(u"C:\\Kavo\\lan.inf", kGermanLanguageFile);
  host.uiLanguage = 0x0407;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.WriteRegistry(c.registry);
    EXPECT_EQ(Load(), kDefaults);
  }
}

TEST_F(LoadLabelsTest, FolderWithoutSeparatorNamesAFileBesideTheFolder) {
  Install(u"C:\\Kavo");
  WriteLanguageFile(u"C:\\Kavolan.inf", kGermanLanguageFile);
  host.uiLanguage = 0x0407;
  EXPECT_EQ(Load(), kGerman);
}

TEST_F(LoadLabelsTest, LanguageKeyIsLowerCaseHexWithoutZeroFilling) {
  const struct {
    LANGID language;
    const char16_t* lanIdLine;
    bool german;
  } cases[] = {
      {0x1404, u"0x01404=German", true},  // five digits after "0x"
      {0x1404, u"0x1404=German", false},
      {0x040C, u"0x040C=German", true},  // written in upper case in the file
      {0x0C04, u"0x0c04=German", true},
      {0x0804, u"0x0409=German", false},  // not listed: the English section
  };
  Install(u"C:\\Kavo\\");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    host.uiLanguage = c.language;
    std::u16string file = kGermanLanguageFile;
    file.replace(file.find(u"0x0407=German"), 13, c.lanIdLine);
    WriteLanguageFile(u"C:\\Kavo\\lan.inf", file);
    EXPECT_EQ(Load(), c.german ? kGerman : kDefaults);
  }
}

TEST_F(LoadLabelsTest, MissingSectionsAndKeysTakeTheirDefaults) {
  Install(u"C:\\Kavo\\");
  host.uiLanguage = 0x0407;
  const struct {
    const char* name;
    std::u16string file;
    Texts expected;
  } cases[] = {
      {"section named in LanID is missing", u"[LanID]\n0x0407=Deutsch\n[German]\nSleep=x\n",
       kDefaults},
      {"language unlisted and no English section", u"[LanID]\n0x0409=English\n[German]\nSleep=x\n",
       kDefaults},
      {"no LanID section: English",
       u"[English]\nSleep=Doze\n",
       {kDefaults[0], u"Doze", u"Doze (Snapwake)", kDefaults[3], kDefaults[4], kDefaults[5]}},
      {"section lacking keys",
       u"[LanID]\n0x0407=German\n[German]\nHibernate=Ruhezustand\nDo_nothing=Nichts\n",
       {kDefaults[0], kDefaults[1], kDefaults[2], u"Ruhezustand", kDefaults[4], u"Nichts"}},
      {"empty Sleep",
       u"[LanID]\n0x0407=German\n[German]\nSleep=\n",
       {kDefaults[0], u"", u" (Snapwake)", kDefaults[3], kDefaults[4], kDefaults[5]}},
      {"keys with spaces instead of underscores are other keys",
       u"[LanID]\n0x0407=German\n[German]\nShut down=Aus\nDo nothing=Nix\n", kDefaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLanguageFile(u"C:\\Kavo\\lan.inf", c.file);
    EXPECT_EQ(Load(), c.expected);
  }
}

TEST_F(LoadLabelsTest, LongTextsArriveCutToTheirBuffers) {
  Install(u"C:\\Kavo\\");
  std::u16string label(70, u'L');
  std::u16string question(300, u'Q');
  for (std::size_t i = 0; i < label.size(); ++i) label[i] = static_cast<char16_t>(u'A' + i % 26);
  for (std::size_t i = 0; i < question.size(); ++i) {
    question[i] = static_cast<char16_t>(u'a' + i % 26);
  }
  WriteLanguageFile(u"C:\\Kavo\\lan.inf", u"[English]\nmsg=" + question + u"\nSleep=" + label +
                                              u"\nHibernate=" + label + u"\nShut_down=" + label +
                                              u"\nDo_nothing=" + label + u"\n");
  Texts texts = Load();
  EXPECT_EQ(texts[0], question.substr(0, 254));
  EXPECT_EQ(texts[1], label.substr(0, 63));
  EXPECT_EQ(texts[2], label.substr(0, 63) + u" (Snapwake)");
  EXPECT_EQ(texts[3], label.substr(0, 63));
  EXPECT_EQ(texts[4], label.substr(0, 63));
  EXPECT_EQ(texts[5], label.substr(0, 63));
}

TEST_F(LoadLabelsTest, UnterminatedValueIsNoFolderUnlessItFitsWithItsTerminator) {
  // 130 units fill g_installPath with no room for a terminator: no folder, defaults, and the
  // buffer is left a valid (empty) text. A shorter unterminated value is terminated and used.
  const std::u16string full = u"C:\\" + std::u16string(126, u'f') + u"\\";
  ASSERT_EQ(full.size(), 130u);
  WriteLanguageFile(u"C:\\Kavo\\lan.inf", kGermanLanguageFile);
  host.uiLanguage = 0x0407;
  const struct {
    std::u16string value;
    Texts expected;
    std::u16string installPath;
  } cases[] = {
      {full, kDefaults, u""},
      {u"C:\\Kavo\\", kGerman, u"C:\\Kavo\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.size());
    host.WriteRegistry(std::string(kKeyLine) + "\"InstallPath\"=" + RegHexText(c.value) + "\n");
    std::memset(g_installPath, 0x55, sizeof g_installPath);  // no stray terminator to rely on
    EXPECT_EQ(Load(), c.expected);
    EXPECT_EQ(std::u16string(g_installPath), c.installPath);
  }
}

TEST_F(LoadLabelsTest, FolderTooLongForThePathBufferGivesNoLanguageFile) {
  // The path buffer holds 99 units: a folder of 92 units still fits before "lan.inf". A folder
  // of 93 would be cut to "...\lan.in", a different file, which must never be read.
  for (std::size_t length : {92u, 93u}) {
    SCOPED_TRACE(length);
    const std::u16string folder = u"C:\\" + std::u16string(length - 4, u'd') + u"\\";
    ASSERT_EQ(folder.size(), length);
    Install(folder);
    WriteLanguageFile(folder + u"lan.inf", kGermanLanguageFile);
    WriteLanguageFile((folder + u"lan.inf").substr(0, 99), kGermanLanguageFile);
    host.uiLanguage = 0x0407;
    EXPECT_EQ(Load(), length == 92 ? kGerman : kDefaults);
  }
}

// Counts the opens of one file as the kernel reports them (inotify), so the count is what the
// reader did, whatever path it took to the file. Closes are watched too: the kernel folds an
// event into the one before it when they are the same, and a close comes between two opens.
class OpenCounter {
 public:
  explicit OpenCounter(const std::filesystem::path& file)
      : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) inotify_add_watch(m_fd, file.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() {
    if (m_fd >= 0) close(m_fd);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  bool Watching() const { return m_fd >= 0; }
  // The opens since the last call.
  int Take() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  int m_fd;
};

TEST_F(LoadLabelsTest, OneLoadOpensTheLanguageFileOnceHoweverLargeItIs) {
  using namespace std::chrono_literals;
  Install(u"C:\\Kavo\\");
  host.uiLanguage = 0x0407;
  const std::filesystem::path path = host.Root() / HostRelative(u"C:\\Kavo\\lan.inf");
  // Comment lines of 2 KiB after the texts: 4 KiB, 300 KiB and 3 MiB of them.
  const std::u16string filler = u";" + std::u16string(1021, u'-') + u"\r\n";
  for (std::size_t lines : {2u, 150u, 1500u}) {
    SCOPED_TRACE(lines);
    std::u16string file = kGermanLanguageFile;
    for (std::size_t i = 0; i < lines; ++i) file += filler;
    WriteLanguageFile(u"C:\\Kavo\\lan.inf", file);
    // Written a while ago: a version the reader may keep (a file written within the clock's
    // tick is read again on each use, see kernel/file_cache.cpp).
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - 1h);
    OpenCounter opens(path);
    ASSERT_TRUE(opens.Watching());
    EXPECT_EQ(Load(), kGerman);
    EXPECT_EQ(opens.Take(), 1);
  }
}

}  // namespace
