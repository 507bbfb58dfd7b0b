// A process that measures a text on a memory DC of the scripted host and prints two numbers:
// the text's extent and the sum of its characters' extents, one character at a time. Run with
// the script processor's libraries out of reach, the text must be measured glyph by glyph, so
// the two agree; with them, joined letters make them differ.
//   text_extents <text in UTF-8>
#include <cstdio>
#include <string>

#include "kernel/utf.h"
#include "platform/scripted_host.h"
#include "platform/win32.h"

namespace {

LONG Extent(HDC dc, const char16_t* text, int length) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, length, &size);
  return size.cx;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::ScriptedHost host;
  const std::u16string text = platform::Utf8ToUtf16(argv[1]);
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-19, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                           0, u"Calibri");
  HGDIOBJ previous = SelectObject(dc, font);
  LONG sum = 0;
  for (char16_t c : text) sum += Extent(dc, &c, 1);
  std::printf("%ld %ld\n",
              static_cast<long>(Extent(dc, text.data(), static_cast<int>(text.size()))),
              static_cast<long>(sum));
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return 0;
}
