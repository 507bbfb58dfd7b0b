// Dialog templates: a bounded reader of the DLGTEMPLATEEX and DLGTEMPLATE layouts, the font a
// template names, and the dialog units of that font.
//
// Dialog base units are measured on the template's font as the platform measures them: the
// horizontal unit is the average width of the 52 letters "A".."Z" and "a".."z", rounded, the
// vertical one the font's cell height (tmHeight). A template without a font uses the system
// font's 8 x 16.
#include <cstring>

#include "platform/win32.h"
#include "user/dialog/dialog.h"

namespace platform::user {
namespace {

class Reader {
 public:
  Reader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Word(WORD* out) { return Bytes(out, 2); }
  bool Dword(DWORD* out) { return Bytes(out, 4); }
  bool Short(short* out) { return Bytes(out, 2); }
  bool Byte(BYTE* out) { return Bytes(out, 1); }
  bool Bytes(void* out, std::size_t n) {
    if (n > m_size - m_pos) return false;
    std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return true;
  }
  // A null-terminated UTF-16 string that must end within the template.
  bool String(std::u16string* out) {
    out->clear();
    for (;;) {
      WORD unit = 0;
      if (!Word(&unit)) return false;
      if (unit == 0) return true;
      out->push_back(static_cast<char16_t>(unit));
    }
  }
  bool NameOrOrd(NameOrOrdinal* out) {
    WORD first = 0;
    if (!Word(&first)) return false;
    if (first == 0) return true;
    if (first == 0xFFFF) {
      out->isOrdinal = true;
      return Word(&out->ordinal);
    }
    out->name.push_back(static_cast<char16_t>(first));
    std::u16string rest;
    if (!String(&rest)) return false;
    out->name += rest;
    return true;
  }
  bool AlignDword() {
    std::size_t aligned = (m_pos + 3) & ~static_cast<std::size_t>(3);
    if (aligned > m_size) return false;
    m_pos = aligned;
    return true;
  }
  std::size_t Left() const { return m_size - m_pos; }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace

bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate* out) {
  if (data == nullptr || out == nullptr) return false;
  Reader r(data, size);
  DialogTemplate t;
  WORD version = 0;
  WORD signature = 0;
  WORD count = 0;
  if (size >= 4) {
    std::memcpy(&version, data, 2);
    std::memcpy(&signature, data + 2, 2);
  }
  t.extended = version == 1 && signature == 0xFFFF;
  if (t.extended) {
    DWORD helpId = 0;
    if (!r.Word(&version) || !r.Word(&signature) || !r.Dword(&helpId) || !r.Dword(&t.exStyle) ||
        !r.Dword(&t.style)) {
      return false;
    }
  } else if (!r.Dword(&t.style) || !r.Dword(&t.exStyle)) {
    return false;
  }
  if (!r.Word(&count) || !r.Short(&t.x) || !r.Short(&t.y) || !r.Short(&t.cx) || !r.Short(&t.cy) ||
      !r.NameOrOrd(&t.menu) || !r.NameOrOrd(&t.windowClass) || !r.String(&t.caption)) {
    return false;
  }
  if (t.style & DS_SETFONT) {
    t.hasFont = true;
    if (!r.Word(&t.pointSize)) return false;
    if (t.extended && (!r.Word(&t.weight) || !r.Byte(&t.italic) || !r.Byte(&t.charset))) {
      return false;
    }
    if (!r.String(&t.faceName)) return false;
  }
  // Each item takes at least its fixed part: a count larger than the bytes can hold is false.
  std::size_t fixed = t.extended ? 24 : 18;
  if (static_cast<std::size_t>(count) * fixed > r.Left()) return false;
  for (WORD i = 0; i < count; ++i) {
    DialogItem item;
    if (!r.AlignDword()) return false;
    if (t.extended) {
      if (!r.Dword(&item.helpId) || !r.Dword(&item.exStyle) || !r.Dword(&item.style)) {
        return false;
      }
    } else if (!r.Dword(&item.style) || !r.Dword(&item.exStyle)) {
      return false;
    }
    if (!r.Short(&item.x) || !r.Short(&item.y) || !r.Short(&item.cx) || !r.Short(&item.cy)) {
      return false;
    }
    if (t.extended) {
      if (!r.Dword(&item.id)) return false;
    } else {
      WORD id = 0;
      if (!r.Word(&id)) return false;
      item.id = id;
    }
    if (!r.NameOrOrd(&item.windowClass) || !r.NameOrOrd(&item.text)) return false;
    WORD extra = 0;
    if (!r.Word(&extra)) return false;
    if (extra != 0) {
      // The classic layout counts the size word itself; the extended one does not.
      std::size_t bytes = extra;
      if (!t.extended) {
        if (extra < 2) return false;
        bytes = extra - 2u;
      }
      item.creationData.resize(bytes);
      if (bytes != 0 && !r.Bytes(item.creationData.data(), bytes)) return false;
    }
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}

HFONT CreateTemplateFont(const DialogTemplate& t) {
  if (!t.hasFont) return nullptr;
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteDC(screen);
  return CreateFontW(-ScaleRounded(t.pointSize, dpi, 72), 0, 0, 0, t.weight, t.italic, FALSE, FALSE,
                     t.charset, 0, 0, 0, 0, t.faceName.c_str());
}

BaseUnits TemplateBaseUnits(const DialogTemplate& t) {
  if (!t.hasFont || t.pointSize == 0) return BaseUnits{};
  HFONT font = CreateTemplateFont(t);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  constexpr int kLetterCount = 52;
  SIZE extent{0, 0};
  TEXTMETRICW metrics{};
  BaseUnits units;
  if (GetTextExtentPoint32W(dc, kLetters, kLetterCount, &extent) && GetTextMetricsW(dc, &metrics) &&
      extent.cx > 0 && metrics.tmHeight > 0) {
    // Half the width of 26 letters, rounded up at the half, as the platform rounds it.
    units = BaseUnits{(extent.cx / (kLetterCount / 2) + 1) / 2, metrics.tmHeight};
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(font);
  return units;
}

int ScaleRounded(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

}  // namespace platform::user
