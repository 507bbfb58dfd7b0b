// The pixel facts of a shown popup, read from one screenshot of its rectangle.
#include "popup_pixel_facts.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace x11_test {
namespace {

// The dialog's colour key (its background, which must never show).
constexpr std::uint32_t kKeyColour = Rgb(128, 128, 128);
// A caption's ink: every channel at 128 or more (nothing else on a face is that bright).
constexpr unsigned kInk = 128;
// The caption lies within this margin of the face's edges; outside it the face is its picture.
constexpr int kCaptionMarginX = 12;
constexpr int kCaptionMarginY = 16;

// The partly transparent pixels of the shadow: below the buttons and beside the panel, where the
// option dialog shows nothing of its own.
bool InShadowBand(int col, int row, const resgen::Rgba& p) {
  return p.a > 0 && p.a < 255 && (row >= 169 || col < 7 || col >= kPopupWidth - 7);
}

std::uint32_t Packed(const resgen::Rgb& c) {
  return Rgb(c.r, c.g, c.b);
}

bool IsInk(std::uint32_t c) {
  return std::min({c >> 16, (c >> 8) & 0xFF, c & 0xFF}) >= kInk;
}

std::string Hex(std::uint32_t c) {
  std::ostringstream text;
  text << "0x" << std::hex << c;
  return text.str();
}

// The face of button k (1 to 4): its picture outside the caption's margin, then its caption's
// ink centred within 2 pixels.
std::string BrokenFaceFact(const harness::ScreenArea& s, int k, bool hot) {
  static const resgen::RgbImage kNormal = resgen::DrawButtonFace(resgen::Face::kNormal);
  static const resgen::RgbImage kHot = resgen::DrawButtonFace(resgen::Face::kHot);
  const resgen::RgbImage& picture = hot ? kHot : kNormal;
  const int left = s.left + kFaceLeft + kFaceWidth * (k - 1);
  const int top = s.top + kFaceTop;
  int inkLeft = left + kFaceWidth;
  int inkRight = left;
  int inkTop = top + kFaceHeight;
  int inkBottom = top;
  for (int row = 0; row < kFaceHeight; ++row) {
    for (int col = 0; col < kFaceWidth; ++col) {
      const std::uint32_t c = s.At(left + col, top + row);
      const bool inCaption = col >= kCaptionMarginX && col < kFaceWidth - kCaptionMarginX &&
                             row >= kCaptionMarginY && row < kFaceHeight - kCaptionMarginY;
      if (!inCaption && !Near(c, Packed(picture.At(col, row)))) {
        std::ostringstream what;
        what << "button " << k << (hot ? " (hot)" : "") << " at face pixel (" << col << ", " << row
             << "): " << Hex(c) << ", its picture " << Hex(Packed(picture.At(col, row)));
        return what.str();
      }
      if (inCaption && IsInk(c)) {
        inkLeft = std::min(inkLeft, left + col);
        inkRight = std::max(inkRight, left + col + 1);
        inkTop = std::min(inkTop, top + row);
        inkBottom = std::max(inkBottom, top + row + 1);
      }
    }
  }
  std::ostringstream what;
  what << "button " << k << "'s caption";
  if (inkRight <= inkLeft) return what.str() + " has no ink";
  // Twice the offsets of the ink's centre from the face's, in whole pixels.
  const int dx = (inkLeft + inkRight) - (2 * left + kFaceWidth);
  const int dy = (inkTop + inkBottom) - (2 * top + kFaceHeight);
  if (std::abs(dx) > 4 || std::abs(dy) > 4) {
    what << " is off its face's centre by (" << dx / 2.0 << ", " << dy / 2.0 << ")";
    return what.str();
  }
  return "";
}

}  // namespace

std::uint32_t Blended(const resgen::Rgba& p, std::uint32_t below) {
  const auto channel = [&](unsigned c, unsigned b) {
    return (c * p.a + 127) / 255 + (b * (255u - p.a) + 127) / 255;
  };
  return Rgb(channel(p.r, below >> 16), channel(p.g, (below >> 8) & 0xFF),
             channel(p.b, below & 0xFF));
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        2) {
      return false;
    }
  }
  return true;
}

std::string FirstWrongShadow(const harness::ScreenArea& screen, const DesktopAt& desktop) {
  static const resgen::RgbaImage image = resgen::DrawBackdrop();
  for (int row = 0; row < image.height; ++row) {
    for (int col = 0; col < image.width; ++col) {
      const resgen::Rgba& p = image.At(col, row);
      if (!InShadowBand(col, row, p)) continue;
      const int x = screen.left + col;
      const int y = screen.top + row;
      const std::uint32_t want = Blended(p, desktop(x, y));
      if (!Near(screen.At(x, y), want)) {
        std::ostringstream what;
        what << "at (" << x << ", " << y << ") alpha " << int{p.a} << ": " << Hex(screen.At(x, y))
             << ", want " << Hex(want);
        return what.str();
      }
    }
  }
  return "";
}

std::string BrokenPixelFact(const harness::ScreenArea& screen, int hot, const DesktopAt& desktop,
                            bool blended) {
  if (blended) {
    if (std::string wrong = FirstWrongShadow(screen, desktop); !wrong.empty()) {
      return "shadow " + wrong;
    }
  }
  for (int k = kSleep; k <= kDoNothing; ++k) {
    if (std::string wrong = BrokenFaceFact(screen, k, k == hot); !wrong.empty()) return wrong;
  }
  // Outside the faces, whose captions' edges may hold any grey.
  const auto inFaces = [&](int x, int y) {
    return y >= screen.top + kFaceTop && y < screen.top + kFaceTop + kFaceHeight &&
           x >= screen.left + kFaceLeft && x < screen.left + kFaceLeft + 4 * kFaceWidth;
  };
  for (int y = screen.top; y < screen.top + screen.height; ++y) {
    for (int x = screen.left; x < screen.left + screen.width; ++x) {
      if (!inFaces(x, y) && screen.At(x, y) == kKeyColour) {
        std::ostringstream what;
        what << "the colour key shows at (" << x << ", " << y << ")";
        return what.str();
      }
    }
  }
  return "";
}

}  // namespace x11_test
