// Module resources: lookup by integer and string types, "#id" names, languages, the program
// module for a null handle, and the errors that tell a missing type from a missing name.
#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

// The tests compare these arrays by address, not by content. That matters for kDialogEnglish and
// kDuplicate, which are both one byte long, so a size check alone could not tell which was found.
const BYTE kBitmapBytes[] = {1, 2, 3};
const BYTE kPngBytes[] = {4, 5};
const BYTE kDialogEnglish[] = {6};
const BYTE kDialogGerman[] = {7, 7};
const BYTE kDuplicate[] = {9};

// A type is given either as an integer with a null string or as 0 with a string. The last entry
// repeats the type, id and language of the third, so table order decides between them.
const platform::ResourceEntry kEntries[] = {
    {kResourceTypeBitmap, nullptr, 131, 0x0409, kBitmapBytes, sizeof(kBitmapBytes)},
    {0, u"PNG", 136, 0x0409, kPngBytes, sizeof(kPngBytes)},
    {kResourceTypeDialog, nullptr, 104, 0x0409, kDialogEnglish, sizeof(kDialogEnglish)},
    {kResourceTypeDialog, nullptr, 104, 0x0407, kDialogGerman, sizeof(kDialogGerman)},
    {kResourceTypeDialog, nullptr, 104, 0x0409, kDuplicate, sizeof(kDuplicate)},
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegisterModuleResources(module_, kEntries, std::size(kEntries));
  }
  void TearDown() override { platform::UnregisterModuleResources(module_); }

  // Goes through load and lock as a program would; the pointer that comes back must be the
  // registered array itself.
  const BYTE* Bytes(HRSRC r) {
    return static_cast<const BYTE*>(LockResource(LoadResource(module_, r)));
  }

  HMODULE module_ = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x7A000000));
};

TEST_F(ResourcesTest, FindsEachKindOfTypeAndName) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    const BYTE* bytes;
    DWORD size;
  };
  const Case cases[] = {
      {MAKEINTRESOURCEW(131), RT_BITMAP, kBitmapBytes, sizeof(kBitmapBytes)},
      {MAKEINTRESOURCEW(136), u"PNG", kPngBytes, sizeof(kPngBytes)},
      {MAKEINTRESOURCEW(136), u"png", kPngBytes, sizeof(kPngBytes)},  // string types ignore case
      {u"#131", RT_BITMAP, kBitmapBytes, sizeof(kBitmapBytes)},       // "#id" names an integer
      {u"#136", u"PNG", kPngBytes, sizeof(kPngBytes)},
      {MAKEINTRESOURCEW(104), RT_DIALOG, kDialogEnglish, sizeof(kDialogEnglish)},  // first wins
  };
  for (const Case& c : cases) {
    // FindResourceW takes the name before the type, while FindResourceExW below takes the type
    // first.
    HRSRC r = FindResourceW(module_, c.name, c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(module_, r), c.size);
    EXPECT_EQ(Bytes(r), c.bytes);
  }
}

TEST_F(ResourcesTest, MissingTypeAndMissingNameAreTold) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  };
  const Case cases[] = {
      {MAKEINTRESOURCEW(130), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(131), RT_ICON, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {MAKEINTRESOURCEW(131), u"BMP", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {MAKEINTRESOURCEW(136), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},  // id of another type
      {u"FACE", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},                // string names unknown
      {u"#13x", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Cleared so that an error left by the previous case cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(module_, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A failed find yields null, so passing that result on must give null and size 0.
  EXPECT_EQ(LoadResource(module_, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(module_, nullptr), 0u);
}

TEST_F(ResourcesTest, LanguagesAreFoundExactlyByFindResourceEx) {
  HRSRC german = FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(104), 0x0407);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(Bytes(german), kDialogGerman);
  // No entry has language 0x040C, and the Ex call does not fall back to the two languages that
  // exist.
  EXPECT_EQ(FindResourceExW(module_, RT_DIALOG, MAKEINTRESOURCEW(104), 0x040C), nullptr);
}

TEST_F(ResourcesTest, ModulesAreKeptApartAndNullMeansTheProgram) {
  // Id 131 is registered as a bitmap under module_, so the handle is the one thing that makes this
  // lookup fail.
  EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x7B000000)),
                          MAKEINTRESOURCEW(131), RT_BITMAP),
            nullptr);
  // These local arrays stay alive until the unregister call at the end of the test.
  const BYTE programBytes[] = {42};
  const platform::ResourceEntry program[] = {
      {kResourceTypeBitmap, nullptr, 7, 0x0409, programBytes, sizeof(programBytes)}};
  platform::RegisterModuleResources(platform::ProgramModuleHandle(), program, 1);
  HRSRC viaNull = FindResourceW(nullptr, MAKEINTRESOURCEW(7), RT_BITMAP);
  HRSRC viaHandle = FindResourceW(platform::ProgramModuleHandle(), MAKEINTRESOURCEW(7), RT_BITMAP);
  EXPECT_NE(viaNull, nullptr);
  EXPECT_EQ(viaNull, viaHandle);
  // TearDown removes the entries of module_ alone, so the program's entries have to be removed
  // here or later tests would see them.
  platform::UnregisterModuleResources(platform::ProgramModuleHandle());
}

}  // namespace
