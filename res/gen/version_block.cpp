// Writes the version resource as nested blocks: each block is {length, value length, type,
// key, padding to 4 bytes, value, padding, children}, its length counting everything up to
// the end of its last child.
#include "version_block.h"

#include <cstdio>
#include <string>
#include <utility>

#include "byte_writer.h"

namespace resgen {
namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedInfoVersion = 0x00010000;
constexpr std::uint16_t kTypeBinary = 0;
constexpr std::uint16_t kTypeText = 1;

std::uint32_t High(const std::uint16_t (&v)[4]) {
  return (static_cast<std::uint32_t>(v[0]) << 16) | v[1];
}
std::uint32_t Low(const std::uint16_t (&v)[4]) {
  return (static_cast<std::uint32_t>(v[2]) << 16) | v[3];
}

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

VersionDesc QuillonVersion() {
  return {
      {1, 0, 0, 1},
      {1, 0, 0, 1},
      0x3F,        // every flag is meaningful
      0,           // none set
      0x00040004,  // VOS_NT_WINDOWS32
      1,           // VFT_APP
      0,
      0x0409,  // U.S. English
      1200,    // UTF-16
      {
          {u"FileDescription", u"Quillon"},
          {u"FileVersion", u"1.0.0.1"},
          {u"InternalName", u"Quillon.exe"},
          {u"OriginalFilename", u"Quillon.exe"},
          {u"ProductVersion", u"1.0.0.1"},
      },
  };
}

std::vector<std::uint8_t> WriteVersionBlock(const VersionDesc& v) {
  ByteWriter w;
  const std::size_t root = OpenBlock(w, 52, kTypeBinary, u"VS_VERSION_INFO");
  w.U32(kFixedInfoSignature);
  w.U32(kFixedInfoVersion);
  w.U32(High(v.fileVersion));
  w.U32(Low(v.fileVersion));
  w.U32(High(v.productVersion));
  w.U32(Low(v.productVersion));
  w.U32(v.flagsMask);
  w.U32(v.flags);
  w.U32(v.os);
  w.U32(v.fileType);
  w.U32(v.fileSubtype);
  w.U32(0);  // date
  w.U32(0);

  const std::size_t stringInfo = OpenBlock(w, 0, kTypeText, u"StringFileInfo");
  // The table's key: language and code page in eight lower-case hexadecimal digits.
  char key[9];
  std::snprintf(key, sizeof key, "%04x%04x", static_cast<unsigned>(v.language),
                static_cast<unsigned>(v.codePage));
  const std::size_t table = OpenBlock(w, 0, kTypeText, std::u16string(key, key + 8));
  for (const auto& [key, value] : v.strings) {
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
  w.U16(v.language);
  w.U16(v.codePage);
  CloseBlock(w, translation);
  CloseBlock(w, varInfo);

  CloseBlock(w, root);
  return w.Data();
}

}  // namespace resgen
