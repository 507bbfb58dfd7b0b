// The pictures of Quillon's resources, drawn in code: the three button faces, the backdrop
// panel and the program icon at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace resgen {

struct Rgb {
  std::uint8_t r, g, b;
};
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Rows top-down.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;
  Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr int kFaceWidth = 178;
constexpr int kFaceHeight = 66;
constexpr int kBackdropWidth = 726;
constexpr int kBackdropHeight = 179;

enum class Face { kNormal, kHot, kPressed };

RgbImage DrawButtonFace(Face face);
RgbaImage DrawBackdrop();
RgbaImage DrawIcon(int size);

// 24-bit bottom-up packed DIB (BITMAPINFOHEADER + rows padded to 4 bytes), 2834 pixels per
// metre: the bytes of an RT_BITMAP resource.
std::vector<std::uint8_t> PackedDib24(const RgbImage& image);
// 32-bit icon image: header of double height, colour rows and the 1-bit mask, bottom-up.
std::vector<std::uint8_t> IconImage32(const RgbaImage& image);

}  // namespace resgen
