// Quillon's dialog templates, described once as readable tables and written as the extended
// binary dialog templates a resource compiler makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// A predefined window class, stored in a template as an ordinal.
enum class ControlClass : std::uint16_t { kButton = 0x0080, kStatic = 0x0082 };

struct ControlDesc {
  ControlClass cls;
  std::uint16_t id;
  std::u16string text;
  std::uint32_t style;
  std::uint32_t exStyle;
  std::int16_t x, y, cx, cy;
};

struct DialogDesc {
  std::uint16_t id;
  std::uint32_t style;
  std::uint32_t exStyle;
  std::int16_t x, y, cx, cy;
  std::u16string caption;
  std::uint16_t pointSize;
  std::uint16_t weight;
  std::uint8_t italic;
  std::uint8_t charset;
  std::u16string face;
  std::vector<ControlDesc> controls;
};

// Templates 103 (backdrop) and 104 (option dialog).
std::vector<DialogDesc> QuillonDialogs();

// DLGTEMPLATEEX bytes of one dialog.
std::vector<std::uint8_t> WriteDialogTemplate(const DialogDesc& dialog);

}  // namespace resgen
