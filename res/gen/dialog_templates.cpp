// The two dialog templates of Quillon and the writer of the extended template format: header
// (version 1, signature 0xFFFF), menu, class, caption, font, then each control on a 4-byte
// boundary with its class as an ordinal.
#include "dialog_templates.h"

#include "../resource.h"
#include "byte_writer.h"

namespace resgen {
namespace {

// Window and control styles the templates use.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_SETFONT = 0x40;
constexpr std::uint32_t DS_FIXEDSYS = 0x08;
constexpr std::uint32_t BS_OWNERDRAW = 0x0B;
constexpr std::uint32_t SS_CENTER = 0x01;
constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000;

constexpr std::uint16_t kShellFontPoints = 8;
constexpr std::uint8_t kDefaultCharset = 1;
const std::u16string kShellFont = u"MS Shell Dlg";

void WriteOrdinalOrString(ByteWriter& w, const std::u16string& s) {
  w.String(s);
}

}  // namespace

std::vector<DialogDesc> QuillonDialogs() {
  constexpr std::uint32_t kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
  constexpr std::uint32_t kLabelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;
  return {
      {IDD_BKDLG,
       WS_CAPTION | DS_SETFONT | DS_FIXEDSYS,
       WS_EX_APPWINDOW,
       0,
       0,
       303,
       128,
       u"Halden",
       kShellFontPoints,
       0,
       0,
       kDefaultCharset,
       kShellFont,
       {}},
      {IDD_FDLG,
       WS_POPUP | DS_SETFONT | DS_FIXEDSYS,
       0,
       0,
       0,
       486,
       118,
       u"",
       kShellFontPoints,
       0,
       0,
       kDefaultCharset,
       kShellFont,
       {
           {ControlClass::kButton, IDC_BTN_SLEEP, u"AAAA", kButtonStyle, 0, 6, 61, 118, 40},
           {ControlClass::kButton, IDC_BTN_HIBERNATE, u"AAAA", kButtonStyle, 0, 124, 61, 118, 40},
           {ControlClass::kButton, IDC_BTN_SHUTDOWN, u"AAAA", kButtonStyle, 0, 242, 61, 118, 40},
           {ControlClass::kButton, IDC_BTN_DONOTHING, u"AAAA", kButtonStyle, 0, 360, 61, 118, 40},
           {ControlClass::kStatic, IDC_QUESTION, u"Static", kLabelStyle, WS_EX_TRANSPARENT, 7, 28,
            472, 23},
       }},
  };
}

std::vector<std::uint8_t> WriteDialogTemplate(const DialogDesc& d) {
  ByteWriter w;
  w.U16(1);       // template version
  w.U16(0xFFFF);  // extended-template signature
  w.U32(0);       // help id
  w.U32(d.exStyle);
  w.U32(d.style);
  w.U16(static_cast<std::uint16_t>(d.controls.size()));
  w.I16(d.x);
  w.I16(d.y);
  w.I16(d.cx);
  w.I16(d.cy);
  WriteOrdinalOrString(w, u"");  // no menu
  WriteOrdinalOrString(w, u"");  // the dialog class
  w.String(d.caption);
  if ((d.style & DS_SETFONT) != 0) {
    w.U16(d.pointSize);
    w.U16(d.weight);
    w.U8(d.italic);
    w.U8(d.charset);
    w.String(d.face);
  }
  for (const ControlDesc& c : d.controls) {
    w.Align(4);
    w.U32(0);  // help id
    w.U32(c.exStyle);
    w.U32(c.style);
    w.I16(c.x);
    w.I16(c.y);
    w.I16(c.cx);
    w.I16(c.cy);
    w.U32(c.id);
    w.U16(0xFFFF);  // the class is an ordinal
    w.U16(static_cast<std::uint16_t>(c.cls));
    w.String(c.text);
    w.U16(0);  // no creation data
  }
  return w.Data();
}

}  // namespace resgen
