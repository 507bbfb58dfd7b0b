// The INI profile reader: lookup rules, encodings, the caller's buffer and last error, and files
// that are damaged, odd or far too large.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

// Checks GetPrivateProfileStringW against an INI file in a scripted host's folder. A test normally
// hands raw bytes to Write, which stores them at kIniFile, and Read asks for the same file by its
// Windows path, so the two constants must keep naming one file. Read returns the text, the
// character count and the last error together as an Answer, which the tests compare with tables of
// expected values. Tests that need an untouched buffer or another file name call the function
// directly.
constexpr char16_t kIniPath[] = u"C:\\cfg\\test.ini";
constexpr char kIniFile[] = "c/cfg/test.ini";

// Puts the low byte of each unit first, whatever the machine's own byte order: U+4E2D becomes 2D
// 4E. Without the mark, nothing at the start of the bytes says that the text is 16-bit.
std::string Utf16LeBytes(std::u16string_view text, bool bom = true) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

struct Answer {
  std::u16string text;
  DWORD result;
  DWORD error;
};

// The buffer is one character longer than the size passed on and starts full of '#', so a result
// without its terminator shows up as extra '#' in the text.
Answer Read(const char16_t* section, const char16_t* key, const char16_t* def = u"dflt",
            DWORD size = 64) {
  std::u16string buffer(size + 1, u'#');
  // A value no case expects, so ERROR_SUCCESS in an answer means that the call itself set it.
  SetLastError(0xDEAD);
  DWORD result = GetPrivateProfileStringW(section, key, def, buffer.data(), size, kIniPath);
  // Braced values are evaluated left to right, and the text is cut at the first NUL, not at the
  // returned count, so the two can be checked against each other.
  return {buffer.substr(0, WideLength(buffer.c_str())), result, GetLastError()};
}

class ProfileTest : public ::testing::Test {
 protected:
  // Declared before scope, which is built from it and is destroyed first.
  ScriptedHost host;
  ScopedHost scope{host};
  void Write(std::string_view bytes) { host.WriteFile(kIniFile, bytes); }
};

// The file mixes lines that count with lines that must be passed over. Only the first [Labels] is
// searched, so Extra under the later [labels] is not found, while a header without its closing
// bracket still opens a section.
TEST_F(ProfileTest, FindsSectionsAndKeysByThePlatformsRules) {
  Write(
      "orphan=before any section\n"
      "[Labels]\n"
      "Sleep=Schlafen\n"
      " Hibernate \t=\t Ruhezustand  \n"
      "Shut_down=\"  Herunterfahren  \"\n"
      "unmatched='x\"\n"
      "outer='a'b'\n"
      "nested=\"\"inner\"\"\n"
      "lonequote=\"\n"
      ";Comment=hidden\n"
      " ; Spaced=hidden too\n"
      "#Hash=shown\n"
      "semi=a;b\n"
      "Empty=\n"
      "no equals sign\n"
      "Sleep=the first key of a name wins\n"
      "  [ Other ]  anything after the bracket\n"
      "A=1\n"
      "[labels]\n"
      "Extra=a second section of a name is ignored\n"
      "[Unclosed\n"
      "B=2\n");
  // Names match without regard to case and lose surrounding spaces, but a leading tab in the
  // section asked for is kept and spoils the match. One matching outer pair of quotes is removed
  // from a value: 'a'b' gives a'b, while a single quote mark or an unmatched pair stays. An Empty
  // key that exists gives empty text and success, not the default.
  const struct {
    const char16_t* section;
    const char16_t* key;
    std::u16string text;
    DWORD error;
  } cases[] = {
      {u"Labels", u"Sleep", u"Schlafen", ERROR_SUCCESS},
      {u"LABELS", u"sLEEP", u"Schlafen", ERROR_SUCCESS},
      {u"  Labels ", u" Sleep  ", u"Schlafen", ERROR_SUCCESS},
      {u"\tLabels", u"Sleep", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Labels", u"Hibernate", u"Ruhezustand", ERROR_SUCCESS},
      {u"Labels", u"Shut_down", u"  Herunterfahren  ", ERROR_SUCCESS},
      {u"Labels", u"unmatched", u"'x\"", ERROR_SUCCESS},
      {u"Labels", u"outer", u"a'b", ERROR_SUCCESS},
      {u"Labels", u"nested", u"\"inner\"", ERROR_SUCCESS},
      {u"Labels", u"lonequote", u"\"", ERROR_SUCCESS},
      {u"Labels", u";Comment", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Labels", u"; Spaced", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Labels", u"#Hash", u"shown", ERROR_SUCCESS},
      {u"Labels", u"semi", u"a;b", ERROR_SUCCESS},
      {u"Labels", u"Empty", u"", ERROR_SUCCESS},
      {u"Labels", u"no equals sign", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Labels", u"orphan", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Labels", u"Extra", u"dflt", ERROR_FILE_NOT_FOUND},
      {u"Other", u"A", u"1", ERROR_SUCCESS},
      {u"Unclosed", u"B", u"2", ERROR_SUCCESS},
      {u"Missing", u"Sleep", u"dflt", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.section) + u"/" + c.key));
    Answer a = Read(c.section, c.key);
    EXPECT_EQ(a.text, c.text);
    // The count leaves out the terminator, for a default as well as for a value found.
    EXPECT_EQ(a.result, c.text.size());
    EXPECT_EQ(a.error, c.error);
  }
}

// The section exists but the key does not, so both reads fall back to the default given.
TEST_F(ProfileTest, DefaultLosesTrailingSpacesOnlyAndNullDefaultIsEmpty) {
  Write("[S]\n");
  EXPECT_EQ(Read(u"S", u"K", u"  two words  ").text, u"  two words");
  Answer none = Read(u"S", u"K", nullptr);
  EXPECT_EQ(none.text, u"");
  EXPECT_EQ(none.result, 0u);
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultAndFileNotFound) {
  Answer a = Read(u"S", u"K", u"English ");
  EXPECT_EQ(a.text, u"English");
  // The trailing space goes before counting: "English " has eight characters and seven come back.
  EXPECT_EQ(a.result, 7u);
  EXPECT_EQ(a.error, ERROR_FILE_NOT_FOUND);
  // A folder where the file should be is no file either.
  std::filesystem::create_directories(host.Root() / kIniFile);
  EXPECT_EQ(Read(u"S", u"K").text, u"dflt");
}

// Each file holds the same section in another form, and the lookup asks for it in lower case. A
// form that is not understood shows as the default, since its header never matches.
TEST_F(ProfileTest, ReadsTheEncodingsThePlatformUnderstands) {
  const std::u16string text = u"[Sektion]\r\nK=Wert \u00FC\u4E2D\r\n";
  // In the rows on line ends the wanted key has its own value, so a reader that missed a break
  // would give something else. The big-endian bytes are built with an explicit length because they
  // begin with a NUL.
  const struct {
    const char* name;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"UTF-16LE with BOM", Utf16LeBytes(text), u"Wert \u00FC\u4E2D"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf16ToUtf8(text), u"Wert \u00FC\u4E2D"},
      {"8-bit text is UTF-8", Utf16ToUtf8(text), u"Wert \u00FC\u4E2D"},
      {"CR-only line ends", "[Sektion]\rJ=x\rK=cr\rL=y", u"cr"},
      {"LF-only line ends", "[Sektion]\nK=lf\n", u"lf"},
      {"UTF-16BE is not understood", "\xFE\xFF" + std::string("\0[\0S", 4), u"dflt"},
      {"UTF-16LE without BOM reads as 8-bit", Utf16LeBytes(text, false), u"dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    EXPECT_EQ(Read(u"sektion", u"k").text, c.expected);
  }
}

// The size counts the terminator: "abcdef" fits in 7, gives "abcde" in 6 and leaves room for the
// terminator alone in 1. When a default is cut, ERROR_MORE_DATA takes the place of
// ERROR_FILE_NOT_FOUND.
TEST_F(ProfileTest, CutsToTheBufferLessOneAndReportsMoreData) {
  Write("[S]\nK=abcdef\n");
  const struct {
    const char16_t* key;
    DWORD size;
    std::u16string text;
    DWORD error;
  } cases[] = {
      {u"K", 7, u"abcdef", ERROR_SUCCESS},
      {u"K", 6, u"abcde", ERROR_MORE_DATA},
      {u"K", 1, u"", ERROR_MORE_DATA},
      {u"Missing", 4, u"dfl", ERROR_MORE_DATA},  // the default is cut the same way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Answer a = Read(u"S", c.key, u"dflt", c.size);
    EXPECT_EQ(a.text, c.text);
    // Holds for the exact fit too: size 7 returns 6 without an error, so only the last error tells
    // a full buffer from a cut value.
    EXPECT_EQ(a.result, c.size - 1);
    EXPECT_EQ(a.error, c.error);
  }
}

// With size 0 there is no room even for a terminator, so the old text must survive whole.
TEST_F(ProfileTest, ZeroSizedBufferIsLeftUntouched) {
  Write("[S]\nK=abc\n");
  WCHAR buffer[4] = {u'x', u'y', u'z', 0};
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"d", buffer, 0, kIniPath), 0u);
  EXPECT_EQ(std::u16string(buffer), u"xyz");
}

TEST_F(ProfileTest, DamagedFilesGiveDefaultsOrTheTextUpToTheFault) {
  std::string binary;
  // The factor 37 is odd, so every run of 256 steps yields each byte value once. The bytes are the
  // same on every run, which keeps a failure repeatable.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) & 0xFF);
  const std::string megabyteLine(2 * 1024 * 1024, 'x');
  // Rows with a NUL inside pass their length of 16, as the string would otherwise end at "ab".
  // Read's default size of 64 cuts the long line to 63 characters. That line is 2 MiB, which keeps
  // the key after it within the 4 MiB the reader looks at. Each of the two bytes of the truncated
  // sequence becomes its own replacement character.
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* key;
    std::u16string expected;
  } cases[] = {
      {"binary bytes", binary, u"K", u"dflt"},
      {"binary bytes before a good section", binary + "\n[S]\nK=v\n", u"K", u"v"},
      {"odd byte count in UTF-16", Utf16LeBytes(u"[S]\r\nK=v") + "\x41", u"K", u"v"},
      {"NUL in a line cuts that line", std::string("[S]\nK=ab\0cd\nL=x\n", 16), u"K", u"ab"},
      {"the line after a NUL is read", std::string("[S]\nK=ab\0cd\nL=x\n", 16), u"L", u"x"},
      {"megabyte line is cut to the buffer", "[S]\nK=" + megabyteLine + "\nL=y\n", u"K",
       std::u16string(63, u'x')},
      {"key after a megabyte line", "[S]\nK=" + megabyteLine + "\nL=y\n", u"L", u"y"},
      {"no final newline", "[S]\nK=v", u"K", u"v"},
      {"truncated UTF-8 sequence at the end", "[S]\nK=a\xE2\x82", u"K", u"a\uFFFD\uFFFD"},
      {"UTF-16LE BOM alone", "\xFF\xFE", u"K", u"dflt"},
      {"empty file", "", u"K", u"dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    EXPECT_EQ(Read(u"S", c.key).text, c.expected);
  }
}

TEST_F(ProfileTest, LooksNoFurtherThanTheFirstFourMebibytes) {
  // Filler lines push the second key past the reader's cap; the first stays inside it.
  std::string file = "[S]\nEarly=inside\n";
  // Each filler line is 2 + 1021 + 1 = 1024 bytes and starts with a semicolon, so it is skipped as
  // a comment and adds no keys.
  const std::string filler = "; " + std::string(1021, '-') + "\n";
  while (file.size() < 5 * 1024 * 1024) file += filler;
  file += "Late=outside\n";
  Write(file);
  EXPECT_EQ(Read(u"S", u"Early").text, u"inside");
  EXPECT_EQ(Read(u"S", u"Late").text, u"dflt");
}

// The reader keeps a file's decoded text per version of the file, small or large. The file's
// times are set an hour back, so every version is one the reader keeps, and each is read twice:
// once from the file and once from what was kept.
TEST_F(ProfileTest, AChangedFileIsReadAgainOnItsNextUse) {
  using namespace std::chrono_literals;
  const std::filesystem::path path = host.Root() / kIniFile;
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - 1h;
  // A megabyte of comment lines after the key: a large file.
  const std::string large = [] {
    std::string lines;
    while (lines.size() < 1024 * 1024) lines += "; " + std::string(1021, '-') + "\n";
    return lines;
  }();
  // The rows build on each other, so their order matters: each changes the size or the time
  // against the row before, as its name says. "three" and "four!" have equal length, as do "five",
  // "six!" and "7th!", so there only the time gives the change away.
  const struct {
    const char* name;
    std::optional<std::string> bytes;  // none: the file is removed
    std::filesystem::file_time_type modified;
    const char16_t* expected;
  } versions[] = {
      {"first version", "[S]\nK=one\n", anHourAgo, u"one"},
      {"same size, another time", "[S]\nK=two\n", anHourAgo + 1s, u"two"},
      {"another size, same time", "[S]\nK=three\n", anHourAgo + 1s, u"three"},
      {"same size, written now", "[S]\nK=four!\n", {}, u"four!"},
      {"large", "[S]\nK=five\n" + large, anHourAgo + 2s, u"five"},
      {"large, same size, another time", "[S]\nK=six!\n" + large, anHourAgo + 3s, u"six!"},
      {"large, same size, written now", "[S]\nK=7th!\n" + large, {}, u"7th!"},
      {"removed", std::nullopt, {}, u"dflt"},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.name);
    if (!v.bytes) {
      std::filesystem::remove(path);
    } else {
      Write(*v.bytes);
      // An empty time leaves the one the write has just given the file. A set time must come after
      // Write, which would replace it.
      if (v.modified != std::filesystem::file_time_type{}) {
        std::filesystem::last_write_time(path, v.modified);
      }
    }
    for (int use = 0; use < 2; ++use) EXPECT_EQ(Read(u"S", u"K").text, v.expected);
  }
}

// The host's folder c/Windows stands for the Windows folder here, and the call names the file
// without any path.
TEST_F(ProfileTest, NameWithoutFolderIsLookedForInTheWindowsFolder) {
  host.WriteFile("c/Windows/lan.inf", "[S]\nK=windows folder\n");
  WCHAR buffer[32];
  GetPrivateProfileStringW(u"S", u"K", u"d", buffer, 32, u"lan.inf");
  EXPECT_EQ(std::u16string(buffer), u"windows folder");
}

}  // namespace
}  // namespace platform
