// What the X display derives without a server: the solid part of a window that becomes its
// shape, and the virtual keys of X keysyms.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <vector>

#include "display/x11/keys.h"
#include "display/x11/shape.h"
#include "platform/gdi.h"
#include "platform/user_input.h"

namespace platform {
namespace {

// A picture from rows of characters: '#' solid, '.' alpha 0, 'k' the key colour (RGB 128,128,128
// at full alpha), '+' partly transparent (alpha 1).
struct Picture {
  explicit Picture(const std::vector<const char*>& rows) {
    height = static_cast<int>(rows.size());
    width = height == 0 ? 0 : static_cast<int>(std::char_traits<char>::length(rows[0]));
    for (const char* row : rows) {
      for (int x = 0; x < width; ++x) {
        switch (row[x]) {
          case '#':
            bytes.insert(bytes.end(), {10, 20, 30, 255});
            break;
          case '.':
            bytes.insert(bytes.end(), {0, 0, 0, 0});
            break;
          case 'k':
            bytes.insert(bytes.end(), {128, 128, 128, 255});
            break;
          default:
            bytes.insert(bytes.end(), {0, 0, 1, 1});
            break;
        }
      }
    }
  }
  SurfaceView View() const { return SurfaceView{bytes.data(), width * 4, width, height}; }
  int width = 0;
  int height = 0;
  std::vector<BYTE> bytes;
};

// The shape of a whole picture, scanned at once.
std::vector<ShapeRect> SolidRects(const SurfaceView& pixels, const PresentMode& mode) {
  SolidShape shape;
  shape.Update(pixels, mode, RECT{0, 0, pixels.width, pixels.height});
  return shape.Rects();
}

TEST(X11Shape, SolidRectsCutSeeThroughPixelsByTheModeAndMergeEqualRows) {
  PresentMode alpha;
  alpha.perPixelAlpha = true;
  PresentMode key;
  key.colorKey = true;
  key.key = RGB(128, 128, 128);
  PresentMode both = alpha;
  both.colorKey = true;
  both.key = key.key;
  const Picture picture({
      ".##k+",
      ".##k+",
      "#####",
      "..k..",
  });
  // Rows whose runs start where the row above's do but end elsewhere.
  const Picture narrowing({
      "###.##",
      "##..#.",
  });
  const struct {
    const char* name;
    const Picture& picture;
    PresentMode mode;
    std::vector<ShapeRect> solid;
  } cases[] = {
      // Alpha 0 is cut; the key colour and alpha 1 are solid. The first two rows form one band.
      {"per-pixel alpha", picture, alpha, {{1, 0, 4, 2}, {0, 2, 5, 1}, {2, 3, 1, 1}}},
      // Only the key colour is cut; transparent black is a colour like any other.
      {"colour key",
       picture,
       key,
       {{0, 0, 3, 2}, {4, 0, 1, 2}, {0, 2, 5, 1}, {0, 3, 2, 1}, {3, 3, 2, 1}}},
      {"both", picture, both, {{1, 0, 2, 2}, {4, 0, 1, 2}, {0, 2, 5, 1}}},
      // Same starts, other widths: two bands, not one.
      {"runs narrowing below",
       narrowing,
       alpha,
       {{0, 0, 3, 1}, {4, 0, 2, 1}, {0, 1, 2, 1}, {4, 1, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SolidRects(c.picture.View(), c.mode), c.solid);
  }
  // A wholly see-through window has no shape at all: nothing shown, nothing hit.
  EXPECT_TRUE(SolidRects(Picture({"..", ".."}).View(), alpha).empty());
}

TEST(X11Shape, ABandDoesNotSwallowARowBelowAGap) {
  PresentMode alpha;
  alpha.perPixelAlpha = true;
  // Rows 0 and 2 have the same runs, but the empty row 1 between them separates the bands.
  EXPECT_EQ(SolidRects(Picture({"#.#", "...", "#.#"}).View(), alpha),
            (std::vector<ShapeRect>{{0, 0, 1, 1}, {2, 0, 1, 1}, {0, 2, 1, 1}, {2, 2, 1, 1}}));
}

// New pixels in part of a window are scanned there alone; the shape must come out as a whole
// scan of the new picture gives it, and say whether it changed.
TEST(X11Shape, AChangedAreaIsScannedAloneAndGivesTheWholeScansShape) {
  PresentMode key;
  key.colorKey = true;
  key.key = RGB(128, 128, 128);
  const struct {
    const char* name;
    Picture before;
    Picture after;
    RECT dirty;
  } cases[] = {
      {"a hole inside a run", Picture({"#####", "#####"}), Picture({"#####", "##k##"}),
       RECT{2, 1, 3, 2}},
      {"a gap filled joins two runs", Picture({"##k##", "##k##"}), Picture({"#####", "##k##"}),
       RECT{1, 0, 4, 1}},
      {"runs cut at both edges of the area", Picture({"k###k", "#####"}),
       Picture({"kk#kk", "#####"}), RECT{1, 0, 4, 1}},
      {"a band split by a changed row", Picture({"###", "###", "###"}),
       Picture({"###", "#k#", "###"}), RECT{0, 1, 3, 2}},
      {"new colours, same shape", Picture({"#k#", "#k#"}), Picture({"+k+", "#k#"}),
       RECT{0, 0, 3, 1}},
      {"a new size is scanned whole", Picture({"##", "##"}), Picture({"#k#", "k#k"}),
       RECT{0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolidShape shape;
    EXPECT_TRUE(shape.Update(c.before.View(), key, RECT{0, 0, 0, 0}));
    const std::vector<ShapeRect> expected = SolidRects(c.after.View(), key);
    EXPECT_EQ(shape.Update(c.after.View(), key, c.dirty),
              expected != SolidRects(c.before.View(), key));
    EXPECT_EQ(shape.Rects(), expected);
  }
}

TEST(X11Keys, KeysymsBecomeTheVirtualKeysOfTheUnshiftedKey) {
  const struct {
    unsigned long keysym;
    UINT vk;
  } cases[] = {
      {XK_Left, VK_LEFT},
      {XK_Right, VK_RIGHT},
      {XK_Up, VK_UP},
      {XK_Down, VK_DOWN},
      {XK_Tab, VK_TAB},
      {XK_ISO_Left_Tab, VK_TAB},
      {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE},
      {XK_space, VK_SPACE},
      {XK_a, 'A'},
      {XK_Z, 'Z'},
      {XK_7, '7'},
      {XK_F1, VK_F1},
      {XK_F4, VK_F4},
      {XK_Shift_R, VK_SHIFT},
      {XK_Control_L, VK_CONTROL},
      {XK_Alt_L, VK_MENU},
      {XK_adiaeresis, 0},
      {XK_VoidSymbol, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << std::hex << c.keysym;
  }
}

}  // namespace
}  // namespace platform
