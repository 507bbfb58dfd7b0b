// The registry over its .reg backing file: open-or-create, value reads with the caller's size,
// the 32-bit view on a 64-bit kernel, and files that are damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace platform {
namespace {

// Drives the registry calls over .reg text that a scripted host keeps as its backing file. A test
// writes the text, Open opens or creates a key below HKEY_LOCAL_MACHINE, and Query reads a value's
// type and bytes through the returned handle, which the test then closes. Created keys live in
// memory, while a changed file is taken up at the next open. The text below is shared by several
// tests and mixes well-formed lines with ones that must be skipped.
constexpr char kRegistry[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; a comment line\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
    "\"InstallPath\"=\"C:\\\\Program Files\\\\Kavo\\\\\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Blob\"=hex:01,02,\\\r\n"
    "  03\r\n"
    "\"Expand\"=hex(2):25,00,00,00\r\n"
    "@=\"unnamed\"\r\n"
    "\"Broken\"=\"no closing quote\r\n"
    "\"BadHex\"=hex:1,zz\r\n"
    "\"Gone\"=\"x\"\r\n"
    "\"Gone\"=-\r\n"
    "\"Twice\"=\"first\"\r\n"
    "\"Twice\"=\"second\"\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Broken\r\n"
    "\"Orphan\"=\"belongs to no key\"\r\n";

// Gives the bytes a REG_SZ value holds: low byte first, with the two-byte terminator counted in.
// For u"ok" that is 6F 00 6B 00 00 00.
std::vector<BYTE> TextBytes(std::u16string_view text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Lets the same .reg text be fed in as 16-bit, with the mark in front by which the reader can tell
// it from UTF-8.
std::string Utf16LeWithBom(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (char16_t c : Utf8ToUtf16(utf8)) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

class RegistryTest : public ::testing::Test {
 protected:
  // A 32-bit kernel has one view only, so paths in the tests reach the keys as written. The test
  // of the two views sets this per case. Members are built before this body runs, so host is ready
  // here.
  RegistryTest() { host.kernel64 = false; }

  // Creates the key when it is missing, so success does not show that the file held it; ask for
  // the disposition to learn that. A failed call is reported but does not stop the test, and the
  // key returned is then null.
  HKEY Open(const char16_t* path, REGSAM sam = KEY_READ, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, sam,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }

  // Type and data of a value, read with a buffer of exactly the size the key reports.
  struct Value {
    LSTATUS status;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Asks twice: first without a buffer, which gives only type and size, then with a buffer of just
  // that size. If the first call fails, type is 0 and data is empty, which is what the tables
  // expect for missing values.
  Value Query(HKEY key, const char16_t* name) {
    DWORD size = 0;
    DWORD type = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return {status, 0, {}};
    std::vector<BYTE> data(size);
    status = RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    // The second call writes the size again, and the data follows what it really delivered.
    data.resize(size);
    return {status, type, data};
  }

  // Declared before scope, so that it outlives it.
  ScriptedHost host;
  ScopedHost scope{host};
};

// Both encodings must give the same answers, so the whole table runs once for each.
TEST_F(RegistryTest, ReadsValuesOfEveryFormTheExportWrites) {
  const struct {
    const char* encoding;
    std::string bytes;
  } files[] = {{"UTF-8", kRegistry}, {"UTF-16LE with BOM", Utf16LeWithBom(kRegistry)}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.encoding);
    host.WriteRegistry(file.bytes);
    // Spelt in another case than in the file, as key names match without regard to case.
    HKEY key = Open(u"Software\\KAVO\\kavo halden");
    // A null name and an empty one both mean the unnamed value, written as @. Of two lines for one
    // name the later wins, and "=-" removes what an earlier line set. The dword 0000002a comes out
    // low byte first as 2A 00 00 00. Orphan follows a key line that does not parse, so it must not
    // fall to the key before it.
    const struct {
      const char16_t* name;
      LSTATUS status;
      DWORD type;
      std::vector<BYTE> data;
    } cases[] = {
        {u"InstallPath", ERROR_SUCCESS, REG_SZ, TextBytes(u"C:\\Program Files\\Kavo\\")},
        {u"installpath", ERROR_SUCCESS, REG_SZ, TextBytes(u"C:\\Program Files\\Kavo\\")},
        {u"Quote", ERROR_SUCCESS, REG_SZ, TextBytes(u"say \"hi\"")},
        {u"Count", ERROR_SUCCESS, REG_DWORD, {0x2a, 0, 0, 0}},
        {u"Blob", ERROR_SUCCESS, REG_BINARY, {1, 2, 3}},
        {u"Expand", ERROR_SUCCESS, REG_EXPAND_SZ, {0x25, 0, 0, 0}},
        {nullptr, ERROR_SUCCESS, REG_SZ, TextBytes(u"unnamed")},
        {u"", ERROR_SUCCESS, REG_SZ, TextBytes(u"unnamed")},
        {u"Twice", ERROR_SUCCESS, REG_SZ, TextBytes(u"second")},
        {u"Broken", ERROR_FILE_NOT_FOUND, 0, {}},
        {u"BadHex", ERROR_FILE_NOT_FOUND, 0, {}},
        {u"Gone", ERROR_FILE_NOT_FOUND, 0, {}},
        {u"Orphan", ERROR_FILE_NOT_FOUND, 0, {}},
        {u"Missing", ERROR_FILE_NOT_FOUND, 0, {}},
    };
    for (const auto& c : cases) {
      // A null name cannot be converted to text, so the trace spells it out.
      SCOPED_TRACE(c.name != nullptr ? Utf16ToUtf8(c.name) : "(null)");
      Value v = Query(key, c.name);
      EXPECT_EQ(v.status, c.status);
      EXPECT_EQ(v.type, c.type);
      EXPECT_EQ(v.data, c.data);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, DataSizeGoesInAndComesOut) {
  host.WriteRegistry(kRegistry);
  HKEY key = Open(u"SOFTWARE\\Kavo\\Kavo Halden");
  // The path has 22 characters, so with the terminator it needs 22 * 2 + 2 = 46 bytes.
  const DWORD needed = static_cast<DWORD>(TextBytes(u"C:\\Program Files\\Kavo\\").size());

  BYTE buffer[128];
  // A fill byte that shows whether the calls below wrote to the buffer, and how far.
  std::fill(std::begin(buffer), std::end(buffer), 0xAB);
  // One byte short: the call fails but puts the full size into the variable, so a caller can grow
  // its buffer and ask again.
  DWORD size = needed - 1;
  EXPECT_EQ(RegQueryValueExW(key, u"InstallPath", nullptr, nullptr, buffer, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(buffer[0], 0xAB) << "a buffer too small is left as it was";

  size = needed;
  EXPECT_EQ(RegQueryValueExW(key, u"InstallPath", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(buffer[needed - 2], 0) << "the stored terminator is part of the data";
  EXPECT_EQ(buffer[needed], 0xAB) << "nothing is written past the data";

  // A data buffer without a size cannot be bounded, so the call is refused.
  EXPECT_EQ(RegQueryValueExW(key, u"InstallPath", nullptr, nullptr, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
  // The reserved argument must be null; a pointer to a zero is refused as well.
  DWORD reserved = 0;
  size = sizeof buffer;
  EXPECT_EQ(RegQueryValueExW(key, u"InstallPath", &reserved, nullptr, buffer, &size),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(RegistryTest, OpensExistingKeysAndCreatesMissingOnesInMemoryOnly) {
  host.WriteRegistry(kRegistry);
  // All rows share one registry, so their order matters: NEW opens as existing only because the
  // row before made it, and it outlives the closing of its handle. A trailing backslash in a path
  // is accepted.
  const struct {
    const char16_t* path;
    DWORD disposition;
  } cases[] = {
      {u"SOFTWARE\\Kavo\\Kavo Halden", REG_OPENED_EXISTING_KEY},
      {u"software\\kavo", REG_OPENED_EXISTING_KEY},  // a parent of a key in the file
      {u"SOFTWARE\\Kavo\\Kavo Halden\\", REG_OPENED_EXISTING_KEY},
      {u"", REG_OPENED_EXISTING_KEY},  // the root itself
      {u"SOFTWARE\\Kavo\\New", REG_CREATED_NEW_KEY},
      {u"software\\kavo\\NEW", REG_OPENED_EXISTING_KEY},  // created a moment ago
      {u"SOFTWARE\\Broken", REG_CREATED_NEW_KEY},         // its key line did not parse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    DWORD disposition = 0;
    HKEY key = Open(c.path, KEY_READ, &disposition);
    EXPECT_EQ(disposition, c.disposition);
    EXPECT_EQ(Query(key, u"Missing").status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  // Opened as binary so that the CR LF line ends compare byte for byte.
  std::ifstream in(host.RegistryFile(), std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), kRegistry) << "the backing file is never written";
}

TEST_F(RegistryTest, OpensAKeyBelowAnOpenKey) {
  host.WriteRegistry(kRegistry);
  HKEY kavo = Open(u"SOFTWARE\\Kavo");
  HKEY halden = nullptr;
  DWORD disposition = 0;
  // The path is taken relative to the open key. The check is an ASSERT because the rest of the
  // test needs a valid handle.
  ASSERT_EQ(RegCreateKeyExW(kavo, u"Kavo Halden", 0, nullptr, 0, KEY_READ, nullptr, &halden,
                            &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(Query(halden, u"Count").data, (std::vector<BYTE>{0x2a, 0, 0, 0}));
  RegCloseKey(halden);
  RegCloseKey(kavo);
}

// The open itself succeeds without a file; only the disposition and the missing value show that
// nothing was there.
TEST_F(RegistryTest, NoBackingFileMeansAnEmptyRegistry) {
  DWORD disposition = 0;
  HKEY key = Open(u"SOFTWARE\\Kavo\\Kavo Halden", KEY_READ, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(Query(key, u"InstallPath").status, ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// The parsed file is kept per version of the file. Its times are set an hour back, so every
// version is one that is kept, and each is opened twice: once from the file, once as kept.
TEST_F(RegistryTest, AChangedFileIsReadAgainAtTheNextOpen) {
  using namespace std::chrono_literals;
  const std::filesystem::path path = host.RegistryFile();
  const auto anHourAgo = std::filesystem::file_time_type::clock::now() - 1h;
  // The count must be eight digits long each time, so that two versions differ in content but not
  // in size.
  auto file = [](const char* count) {
    return std::string("Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n") +
           "\"Count\"=dword:" + count + "\r\n";
  };
  // Each row changes one thing the reader can notice: the time alone, then the size alone through
  // two added bytes, then the file's existence.
  const struct {
    const char* name;
    std::string bytes;  // empty: the file is removed
    std::filesystem::file_time_type modified;
    LSTATUS status;
    std::vector<BYTE> count;
  } versions[] = {
      {"first version", file("00000001"), anHourAgo, ERROR_SUCCESS, {1, 0, 0, 0}},
      {"same size, another time", file("00000002"), anHourAgo + 1s, ERROR_SUCCESS, {2, 0, 0, 0}},
      {"another size, same time",
       file("00000003") + "\r\n",
       anHourAgo + 1s,
       ERROR_SUCCESS,
       {3, 0, 0, 0}},
      {"removed", "", {}, ERROR_FILE_NOT_FOUND, {}},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.name);
    if (v.bytes.empty()) {
      std::filesystem::remove(path);
    } else {
      host.WriteRegistry(v.bytes);
      // Must follow the write, which gives the file a new time of its own.
      std::filesystem::last_write_time(path, v.modified);
    }
    for (int use = 0; use < 2; ++use) {
      // After the removal this creates the key anew, so the missing file shows in the value's
      // status, not in the open.
      HKEY key = Open(u"A");
      const Value count = Query(key, u"Count");
      EXPECT_EQ(count.status, v.status);
      EXPECT_EQ(count.data, v.count);
      RegCloseKey(key);
    }
  }
}

// The same key exists in both places with a different value, so the text read tells which one was
// opened. A path that already names Wow6432Node is not redirected a second time, and
// KEY_WOW64_64KEY reaches the plain key.
TEST_F(RegistryTest, ThirtyTwoBitProgramsSeeSoftwareThroughWow6432NodeOnA64BitKernel) {
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo]\n\"View\"=\"64-bit\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo]\n\"View\"=\"32-bit\"\n");
  const struct {
    bool kernel64;
    const char16_t* path;
    REGSAM sam;
    std::u16string view;
  } cases[] = {
      {true, u"SOFTWARE\\Kavo", KEY_READ, u"32-bit"},
      {true, u"SOFTWARE\\Kavo", KEY_READ | KEY_WOW64_32KEY, u"32-bit"},
      {true, u"SOFTWARE\\Kavo", KEY_READ | KEY_WOW64_64KEY, u"64-bit"},
      {true, u"Software\\Wow6432Node\\Kavo", KEY_READ, u"32-bit"},
      {false, u"SOFTWARE\\Kavo", KEY_READ, u"64-bit"},  // one view only: the plain key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path) + (c.kernel64 ? " on 64-bit" : " on 32-bit"));
    // Set before Open, because the view is chosen when the path is opened.
    host.kernel64 = c.kernel64;
    HKEY key = Open(c.path, c.sam);
    EXPECT_EQ(Query(key, u"View").data, TextBytes(c.view));
    RegCloseKey(key);
  }
}

TEST_F(RegistryTest, BadHandlesAndPathsAreRefused) {
  HKEY key = Open(u"SOFTWARE\\Kavo");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // A closed handle stays refused, here and in the query and the create below that use it.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // Closing the predefined root succeeds and leaves it usable, as the next call shows by failing
  // on its path, not on its handle.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  HKEY result = nullptr;
  // A leading backslash is an error, unlike a trailing one.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\SOFTWARE", 0, nullptr, 0, KEY_READ, nullptr,
                            &result, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(key, u"x", 0, nullptr, 0, KEY_READ, nullptr, &result, nullptr),
            ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, DamagedFilesSkipWhatDoesNotParse) {
  std::string binary;
  // An odd factor again reaches every byte value, 16 times over in 4096 steps, and gives the same
  // bytes on each run.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 53 + 7) & 0xFF);
  // Begins with a line break so that the key line stands on its own when it is appended to the
  // binary bytes.
  const std::string good = "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\n\"V\"=\"ok\"\n";
  // In the rows that find the value, the damage stands before or after a good key and must cost no
  // more than itself. The other rows leave V without a usable key or usable data; a dword of nine
  // digits is one too long. The NUL row gives its length of 10, since the string would otherwise
  // end inside the value.
  const struct {
    const char* name;
    std::string bytes;
    bool found;
  } cases[] = {
      {"binary bytes", binary, false},
      {"binary bytes before a good key", binary + good, true},
      {"megabyte value line", good + "\"W\"=\"" + std::string(1 << 20, 'w') + "\n", true},
      {"hex list whose continuation never ends", good + "\"H\"=hex:01,\\\n", true},
      {"odd byte count in UTF-16", Utf16LeWithBom(good) + "\x41", true},
      {"NUL in a line", good + std::string("\"N\"=\"a\0b\"\n", 10), true},
      {"value before any key", "\"V\"=\"stray\"\n", false},
      {"key line without a root path", "[]\n\"V\"=\"x\"\n", false},
      {"bad dword", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\n\"V\"=dword:123456789\n", false},
      {"bad hex type", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\K]\n\"V\"=hex(zz):00\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.WriteRegistry(c.bytes);
    HKEY key = Open(u"SOFTWARE\\K");
    // Open creates K if the file did not supply it, so whether the file was understood is judged
    // by V alone.
    Value v = Query(key, u"V");
    EXPECT_EQ(v.status, c.found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    if (c.found) {
      EXPECT_EQ(v.data, TextBytes(u"ok"));
    }
    RegCloseKey(key);
  }
}

TEST_F(RegistryTest, DropInFilesBesideTheFileAreReadInNameOrderAndTheLastValueWins) {
  host.WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
      "\"InstallPath\"=\"C:\\\\Kavo\\\\\"\r\n"
      "\"FromFile\"=\"file\"\r\n");
  // Written out of name order, so a folder listed in creation order would read them wrongly.
  host.WriteFile("registry.d/50-quillon.reg",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
                 "\"InstallPath\"=\"/usr/share/quillon/\"\r\n"
                 "\"Order\"=\"50\"\r\n"
                 "\"FromFile\"=-\r\n");
  // This one is UTF-16 among 8-bit files, so the encoding must be told for each file. Its Admin
  // key has no values and must still exist.
  host.WriteFile("registry.d/90-admin.reg",
                 Utf16LeWithBom("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
                                "\"Order\"=\"90\"\r\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Admin]\r\n"));
  host.WriteFile("registry.d/10-base.reg",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
                 "\"Order\"=\"10\"\r\n"
                 "\"Base\"=dword:00000001\r\n");
  host.WriteFile("registry.d/99-ignored.txt",
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n\"Order\"=\"txt\"\r\n");
  HKEY key = Open(u"Software\\Kavo\\Kavo Halden");
  // Order is set by three drop-ins and 90 comes last by name; the file named 99 does not count
  // because it does not end in .reg. Base stands only in the first, so later files add to a key
  // without clearing it.
  const struct {
    const char16_t* name;
    std::vector<BYTE> data;
  } cases[] = {
      {u"InstallPath", TextBytes(u"/usr/share/quillon/")},
      {u"Order", TextBytes(u"90")},
      {u"Base", {1, 0, 0, 0}},
      // A drop-in cannot delete what an earlier file holds.
      {u"FromFile", TextBytes(u"file")},
  };
  for (const auto& c : cases) {
    Value v = Query(key, c.name);
    EXPECT_EQ(v.status, ERROR_SUCCESS) << Utf16ToUtf8(c.name);
    EXPECT_EQ(v.data, c.data) << Utf16ToUtf8(c.name);
  }
  RegCloseKey(key);
  DWORD disposition = 0;
  RegCloseKey(Open(u"Software\\Admin", KEY_READ, &disposition));
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
}

// Writes 257 files, 000 to 256. The zero padding makes the order of the names match the order of
// the numbers, so the one left out is 256.
TEST_F(RegistryTest, OnlyTheFirst256DropInsByNameAreRead) {
  // Written last name first, so the cap must follow the names, not the folder's order.
  for (int i = 256; i >= 0; --i) {
    char name[32];
    std::snprintf(name, sizeof name, "registry.d/%03d.reg", i);
    std::string text =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Many]\r\n\"Last\"=\"" + std::to_string(i) + "\"\r\n";
    if (i == 256) text += "\"Beyond\"=\"read\"\r\n";
    host.WriteFile(name, text);
  }
  HKEY key = Open(u"SOFTWARE\\Many");
  // Each file overwrites Last, so 255 shows both that the reading went in order and that it
  // stopped after 256 files.
  EXPECT_EQ(Query(key, u"Last").data, TextBytes(u"255"));
  EXPECT_EQ(Query(key, u"Beyond").status, ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// Here WriteRegistry is not called, so the folder alone must supply the key.
TEST_F(RegistryTest, DropInsAreFoundWithoutTheRegistryFile) {
  host.WriteFile("registry.d/quillon.reg",
                 "Windows Registry Editor Version 5.00\r\n"
                 "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavo\\Kavo Halden]\r\n"
                 "\"InstallPath\"=\"/usr/share/quillon/\"\r\n");
  HKEY key = Open(u"Software\\Kavo\\Kavo Halden");
  EXPECT_EQ(Query(key, u"InstallPath").data, TextBytes(u"/usr/share/quillon/"));
  RegCloseKey(key);
}

}  // namespace
}  // namespace platform
