// Fuzzes the text layout: the input's first bytes choose DrawTextW's format flags, the
// rectangle and the font height, the rest is UTF-16 text (any units, unpaired surrogates and
// controls included) drawn with DrawTextW, measured with DT_CALCRECT and GetTextExtentPoint32W
// and drawn with TextOutW on a small memory DC. Layout, shaping and drawing must stay inside
// their buffers, measurements must not come out negative, and every call must return.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 48;
// The format bits DrawTextW knows, drawn from the input.
constexpr UINT kFormats[] = {DT_CENTER,     DT_RIGHT,      DT_VCENTER, DT_BOTTOM,   DT_WORDBREAK,
                             DT_SINGLELINE, DT_EXPANDTABS, DT_NOCLIP,  DT_NOPREFIX, DT_RTLREADING};
constexpr std::size_t kHeader = 8;
constexpr std::size_t kMaxUnits = 512;

class Surface {
 public:
  Surface() {
    m_dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    SelectObject(m_dc, CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    SetTextColor(m_dc, RGB(255, 255, 255));
  }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScriptedHost host;
  static platform::ScopedHost scope(host);
  static Surface surface;
  static HFONT fonts[4] = {};
  if (size < kHeader) return 0;
  UINT format = 0;
  const unsigned flags = data[0] | (data[1] << 8);
  for (std::size_t i = 0; i < sizeof kFormats / sizeof kFormats[0]; ++i) {
    if ((flags >> i) & 1) format |= kFormats[i];
  }
  const int fontIndex = data[2] & 3;
  static const int kHeights[4] = {-19, 18, -11, -40};
  static const LANGID kLanguages[4] = {0x0409, 0x0401, 0x0439, 0x0412};
  host.uiLanguage = kLanguages[(data[2] >> 2) & 3];
  if (fonts[fontIndex] == nullptr) {
    fonts[fontIndex] = CreateFontW(kHeights[fontIndex], 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, 0, 0, 0, 0, u"Calibri");
  }
  HDC dc = surface.dc();
  SelectObject(dc, fonts[fontIndex]);
  SetBkMode(dc, (data[2] & 16) != 0 ? OPAQUE : TRANSPARENT);
  // A rectangle that may stick out of the surface on any side, or be empty or inverted.
  RECT rect{static_cast<std::int8_t>(data[3]), static_cast<std::int8_t>(data[4]),
            static_cast<std::int8_t>(data[3]) + data[5],
            static_cast<std::int8_t>(data[4]) + data[6]};
  const int origin = static_cast<std::int8_t>(data[7]);

  std::vector<char16_t> text((size - kHeader) / 2);
  if (text.size() > kMaxUnits) text.resize(kMaxUnits);
  if (!text.empty()) std::memcpy(text.data(), data + kHeader, text.size() * 2);
  const int count = static_cast<int>(text.size());

  RECT drawn = rect;
  DrawTextW(dc, text.data(), count, &drawn, format);
  RECT measured{0, 0, rect.right - rect.left, 0};
  const int height = DrawTextW(dc, text.data(), count, &measured, format | DT_CALCRECT);
  if (height < 0 || measured.right < measured.left) std::abort();
  SIZE extent{};
  if (!GetTextExtentPoint32W(dc, text.data(), count, &extent) || extent.cx < 0) std::abort();
  TextOutW(dc, origin, origin, text.data(), count);
  return 0;
}
