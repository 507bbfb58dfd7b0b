// Writes the version resource as nested blocks: each block is {length, value length, type,
// key, padding to 4 bytes, value, padding, children}, its length counting everything up to
// the end of its last child.
#include "version_block.h"

#include <string>
#include <utility>

#include "byte_writer.h"

namespace resgen {
namespace {

// File and product version 1.0.0.1, as the two 32-bit halves.
constexpr std::uint32_t kVersionMs = (1u << 16) | 0u;
constexpr std::uint32_t kVersionLs = (0u << 16) | 1u;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedInfoVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;
constexpr std::uint32_t kOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kFileTypeApp = 1;
constexpr std::uint16_t kTypeBinary = 0;
constexpr std::uint16_t kTypeText = 1;

// U.S. English with the Unicode code page.
constexpr std::uint16_t kLanguage = 0x0409;
constexpr std::uint16_t kCodePage = 1200;

const std::pair<std::u16string, std::u16string> kStrings[] = {
    {u"FileDescription", u"Quillon"},  {u"FileVersion", u"1.0.0.1"},
    {u"InternalName", u"Quillon.exe"}, {u"OriginalFilename", u"Quillon.exe"},
    {u"ProductVersion", u"1.0.0.1"},
};

// Opens a block; returns the offset of its length field, patched by CloseBlock.
std::size_t OpenBlock(ByteWriter& w, std::uint16_t valueLength, std::uint16_t type,
                      const std::u16string& key) {
  w.Align(4);
  const std::size_t at = w.Size();
  w.U16(0);
  w.U16(valueLength);
  w.U16(type);
  w.String(key);
  w.Align(4);
  return at;
}

void CloseBlock(ByteWriter& w, std::size_t at) {
  w.PatchU16(at, static_cast<std::uint16_t>(w.Size() - at));
}

}  // namespace

std::vector<std::uint8_t> QuillonVersionBlock() {
  ByteWriter w;
  const std::size_t root = OpenBlock(w, 52, kTypeBinary, u"VS_VERSION_INFO");
  w.U32(kFixedInfoSignature);
  w.U32(kFixedInfoVersion);
  w.U32(kVersionMs);  // file version
  w.U32(kVersionLs);
  w.U32(kVersionMs);  // product version
  w.U32(kVersionLs);
  w.U32(kFileFlagsMask);
  w.U32(0);  // flags
  w.U32(kOsNtWindows32);
  w.U32(kFileTypeApp);
  w.U32(0);  // subtype
  w.U32(0);  // date
  w.U32(0);

  const std::size_t stringInfo = OpenBlock(w, 0, kTypeText, u"StringFileInfo");
  const std::size_t table = OpenBlock(w, 0, kTypeText, u"040904b0");
  for (const auto& [key, value] : kStrings) {
    // The value length of a text entry counts UTF-16 units, terminator included.
    const std::size_t entry =
        OpenBlock(w, static_cast<std::uint16_t>(value.size() + 1), kTypeText, key);
    w.String(value);
    CloseBlock(w, entry);
  }
  CloseBlock(w, table);
  CloseBlock(w, stringInfo);

  const std::size_t varInfo = OpenBlock(w, 0, kTypeText, u"VarFileInfo");
  const std::size_t translation = OpenBlock(w, 4, kTypeBinary, u"Translation");
  w.U16(kLanguage);
  w.U16(kCodePage);
  CloseBlock(w, translation);
  CloseBlock(w, varInfo);

  CloseBlock(w, root);
  return w.Data();
}

}  // namespace resgen
