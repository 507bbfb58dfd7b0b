// Quillon's version resource (VS_VERSIONINFO): fixed file information and one string table,
// described once and written as the binary block a resource compiler makes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace resgen {

struct VersionDesc {
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  std::uint32_t flagsMask;
  std::uint32_t flags;
  std::uint32_t os;
  std::uint32_t fileType;
  std::uint32_t fileSubtype;
  // The one string table's language and code page, also the one translation listed.
  std::uint16_t language;
  std::uint16_t codePage;
  std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// Quillon's version: 1.0.0.1, a Windows application, U.S. English texts in UTF-16.
VersionDesc QuillonVersion();

// VS_VERSIONINFO bytes of a version description.
std::vector<std::uint8_t> WriteVersionBlock(const VersionDesc& version);

}  // namespace resgen
