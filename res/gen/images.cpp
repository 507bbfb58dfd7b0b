// Draws the button faces, the backdrop panel and the icon, and packs them as bitmaps.
#include "images.h"

#include <algorithm>
#include <cmath>

#include "byte_writer.h"

namespace resgen {
namespace {

// Computes pixels from formulas into images whose row 0 is the top, then turns such images into
// bitmap bytes. The drawing functions blend values with Lerp and pass them through Clamp, which
// rounds to the nearest integer and limits it to 0 to 255. PackedDib24 and IconImage32 are
// independent of the drawing: each writes a 40-byte header through ByteWriter, then the rows from
// the bottom up with blue first. The icon form adds a one-bit mask after the colours.
std::uint8_t Clamp(double v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double Lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// Fraction of a shadow left at `distance` pixels out of `width` (1 beside the panel, 0 at
// the outermost pixel), falling off smoothly.
double ShadowFalloff(int distance, int width) {
  // Dividing by width - 1 makes distance 1 give exactly 1 and distance == width give 0, so width
  // must be greater than 1. With width 6, distance 3 gives 0.6, and 0.6 to the power 1.6 is about
  // 0.44. The clamp comes before pow because a negative base with a fractional exponent gives NaN.
  const double t = static_cast<double>(width - distance) / (width - 1);
  return std::pow(std::clamp(t, 0.0, 1.0), 1.6);
}

constexpr int kPixelsPerMetre = 2834;

}  // namespace

RgbImage DrawButtonFace(Face face) {
  RgbImage img{kFaceWidth, kFaceHeight, std::vector<Rgb>(kFaceWidth * kFaceHeight)};
  for (int y = 0; y < kFaceHeight; ++y) {
    const double t = static_cast<double>(y) / (kFaceHeight - 1);
    for (int x = 0; x < kFaceWidth; ++x) {
      Rgb c;
      if (face == Face::kPressed) {
        // Dark navy with a faint vertical shading.
        c = {Clamp(Lerp(9, 5, t)), Clamp(Lerp(36, 30, t)), Clamp(Lerp(57, 49, t))};
      } else {
        const std::uint8_t v = Clamp(Lerp(17, 13, t));
        c = {v, v, v};
        if (y == 0) c = {72, 72, 72};  // lighter line along the top edge
      }
      img.At(x, y) = c;
    }
  }
  // Drawn over the finished shading; the inset leaves row 0 with its lighter line.
  if (face == Face::kHot) {
    // One-pixel cyan frame, one pixel inside the edge.
    const Rgb cyan{0, 210, 229};
    for (int x = 1; x < kFaceWidth - 1; ++x) {
      img.At(x, 1) = cyan;
      img.At(x, kFaceHeight - 2) = cyan;
    }
    for (int y = 1; y < kFaceHeight - 1; ++y) {
      img.At(1, y) = cyan;
      img.At(kFaceWidth - 2, y) = cyan;
    }
  }
  return img;
}

RgbaImage DrawBackdrop() {
  constexpr int kSide = 6;                                         // shadow width left and right
  constexpr int kBottom = 11;                                      // shadow height below
  constexpr int left = kSide, right = kBackdropWidth - 1 - kSide;  // panel columns, inclusive
  constexpr int top = 1, bottom = kBackdropHeight - 1 - kBottom;   // panel rows, inclusive
  constexpr int kGradientEnd = 108;                                // first row of opaque black
  RgbaImage img{kBackdropWidth, kBackdropHeight,
                std::vector<Rgba>(kBackdropWidth * kBackdropHeight, Rgba{0, 0, 0, 0})};
  for (int y = 0; y < kBackdropHeight; ++y) {
    for (int x = 0; x < kBackdropWidth; ++x) {
      const bool insideX = x >= left && x <= right;
      const bool insideY = y >= top && y <= bottom;
      if (insideX && insideY) {
        // Tested before the sides, so the two top corners take the rim colour too.
        if (y == top) {
          img.At(x, y) = {112, 112, 112, 255};  // brightest rim along the top
        } else if (x == left || x == right || y == bottom) {
          const double t = static_cast<double>(y - top) / (bottom - top);
          const std::uint8_t v = Clamp(Lerp(84, 44, t));
          img.At(x, y) = {v, v, v, 255};
        } else if (y >= kGradientEnd) {
          img.At(x, y) = {0, 0, 0, 255};
        } else {
          // t is 0 on the first row under the rim and would reach 1 at kGradientEnd, so the
          // shading meets the opaque black without a step. Row 55 gives t = 53 / 106 = 0.5, hence
          // grey 11 and alpha 243.
          const double t = static_cast<double>(y - (top + 1)) / (kGradientEnd - (top + 1));
          const std::uint8_t v = Clamp(Lerp(21, 0, t));
          img.At(x, y) = {v, v, v, Clamp(Lerp(230, 255, t))};
        }
        continue;
      }
      if (y < top) continue;  // nothing above the panel
      // Distances start at 1 beside the panel and reach kSide or kBottom at the image's edge,
      // where the falloff is 0.
      const int dx = insideX ? 0 : (x < left ? left - x : x - right);
      const int dy = insideY ? 0 : y - bottom;
      double alpha;
      if (dy == 0) {
        alpha = 80 * ShadowFalloff(dx, kSide);
      } else if (dx == 0) {
        alpha = 210 * ShadowFalloff(dy, kBottom);
      } else {
        // Below and to the side, both falloffs multiply: dx 3 and dy 1 give 80 * 0.44 * 1, an
        // alpha of 35.
        alpha = 80 * ShadowFalloff(dx, kSide) * ShadowFalloff(dy, kBottom);
      }
      img.At(x, y) = {0, 0, 0, Clamp(alpha)};
    }
  }
  return img;
}

RgbaImage DrawIcon(int size) {
  // A dark rounded tile carrying a cyan power ring, drawn with one-sample-per-quarter-pixel
  // coverage so small sizes stay smooth.
  RgbaImage img{size, size, std::vector<Rgba>(static_cast<std::size_t>(size) * size)};
  const double s = size;
  const double radius = s * 0.18;
  const double cx = s / 2, cy = s / 2;
  const double ringOuter = s * 0.30, ringInner = s * 0.22;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int tile = 0, ring = 0;
      for (int sy = 0; sy < 2; ++sy) {
        for (int sx = 0; sx < 2; ++sx) {
          const double px = x + 0.25 + 0.5 * sx, py = y + 0.25 + 0.5 * sy;
          // qx and qy measure how far the sample lies outside the tile's inner square, 0 within
          // it, so the circle test rounds only the corners. At size 32 the radius is 5.76; the
          // sample at 0.25, 0.25 has qx = qy = 5.51, and 60.7 exceeds 33.2, so it is not covered.
          const double qx = std::max({radius - px, px - (s - radius), 0.0});
          const double qy = std::max({radius - py, py - (s - radius), 0.0});
          if (qx * qx + qy * qy <= radius * radius) ++tile;
          const double d = std::hypot(px - cx, py - cy);
          const bool gap = py < cy && std::abs(px - cx) < s * 0.07;
          const bool stem = std::abs(px - cx) < s * 0.04 && py > cy - ringOuter && py < cy;
          // The stem counts even where the gap has cut the ring, which puts the upright bar inside
          // the opening.
          if ((d >= ringInner && d <= ringOuter && !gap) || stem) ++ring;
        }
      }
      // Coverage becomes alpha, so two of four samples give 128; ring coverage changes only the
      // colour.
      Rgba c{18, 18, 18, Clamp(255.0 * tile / 4)};
      if (ring > 0 && tile > 0) {
        const double f = ring / 4.0;
        c.r = Clamp(Lerp(18, 0, f));
        c.g = Clamp(Lerp(18, 210, f));
        c.b = Clamp(Lerp(18, 229, f));
      }
      img.At(x, y) = c;
    }
  }
  return img;
}

std::vector<std::uint8_t> PackedDib24(const RgbImage& image) {
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (120 + 31) / 32 * 4
  // gives 16.
  const std::uint32_t stride = ((static_cast<std::uint32_t>(image.width) * 24 + 31) / 32) * 4;
  ByteWriter w;
  w.U32(40);
  w.I32(image.width);
  w.I32(image.height);  // positive: bottom-up rows
  w.U16(1);
  w.U16(24);
  w.U32(0);  // BI_RGB
  w.U32(stride * static_cast<std::uint32_t>(image.height));
  w.I32(kPixelsPerMetre);
  w.I32(kPixelsPerMetre);
  w.U32(0);
  w.U32(0);
  const RgbImage& img = image;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = img.At(x, y);
      w.U8(c.b);
      w.U8(c.g);
      w.U8(c.r);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < stride; ++pad) {
      w.U8(0);
    }
  }
  return w.Data();
}

std::vector<std::uint8_t> IconImage32(const RgbaImage& image) {
  const std::uint32_t maskStride = ((static_cast<std::uint32_t>(image.width) + 31) / 32) * 4;
  // Four bytes a pixel already end on a four-byte boundary, so colour rows need no padding.
  const std::uint32_t colourBytes = static_cast<std::uint32_t>(image.width) * 4 * image.height;
  ByteWriter w;
  w.U32(40);
  w.I32(image.width);
  w.I32(image.height * 2);  // colour rows and mask rows
  w.U16(1);
  w.U16(32);
  w.U32(0);
  w.U32(colourBytes + maskStride * static_cast<std::uint32_t>(image.height));
  w.I32(0);
  w.I32(0);
  w.U32(0);
  w.U32(0);
  const RgbaImage& img = image;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgba c = img.At(x, y);
      w.U8(c.b);
      w.U8(c.g);
      w.U8(c.r);
      w.U8(c.a);
    }
  }
  // The mask marks the fully transparent pixels.
  for (int y = image.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < image.width; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
      if (img.At(x, y).a == 0) row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
    }
    w.Bytes(row);
  }
  return w.Data();
}

}  // namespace resgen
