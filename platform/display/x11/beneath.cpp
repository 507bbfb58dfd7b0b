// Translucent pixels without a compositing manager. An X server without one shows a window's
// stored colour as if it were opaque, so a per-pixel layered window would show its partly
// transparent pixels over black. The display blends them itself, as desktops without a
// compositor do: over the desktop's picture (the root's _XROOTPMAP_ID), or where the root
// publishes none, over the screen's contents under the window read before it is mapped. It
// blends again when the window moves and when the desktop's picture changes; pixels of alpha 0
// stay holes cut by the window's shape. With a compositor the premultiplied pixels go to the
// server unchanged and the compositor blends.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/headless_display.h"

// Last: it brings in Xlib, whose macros must not reach the headers above.
#include "display/x11/x11_display.h"

namespace platform::x11 {
namespace {

// A root picture larger than this many pixels is not read whole to tile it.
constexpr long kMaxTilePixels = 4096L * 4096L;
// The rows of the screen read, and of a blend composed, at a time.
constexpr int kBandRows = 64;

int LowestBit(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Reads the colours of an image's pixels as opaque blue, green, red, alpha bytes, by the masks
// of the visual it was drawn for (an image read from a pixmap carries none of its own). The
// masks' shifts are found once; 32-bit pixels in this machine's byte order are read straight
// from the image's rows rather than through XGetPixel, one call per pixel.
class ColourReader {
 public:
  ColourReader(XImage* image, const Visual* visual)
      : m_image(image),
        m_visual(visual),
        m_blueShift(LowestBit(visual->blue_mask)),
        m_greenShift(LowestBit(visual->green_mask)),
        m_redShift(LowestBit(visual->red_mask)),
        m_direct(image->bits_per_pixel == 32 &&
                 image->byte_order ==
                     (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) {}

  void Store(int x, int y, BYTE* out) const {
    unsigned long p = 0;
    if (m_direct) {
      std::uint32_t word = 0;
      std::memcpy(&word,
                  m_image->data + static_cast<std::ptrdiff_t>(y) * m_image->bytes_per_line +
                      static_cast<std::ptrdiff_t>(x) * 4,
                  4);
      p = word;
    } else {
      p = XGetPixel(m_image, x, y);
    }
    out[0] = static_cast<BYTE>((p & m_visual->blue_mask) >> m_blueShift);
    out[1] = static_cast<BYTE>((p & m_visual->green_mask) >> m_greenShift);
    out[2] = static_cast<BYTE>((p & m_visual->red_mask) >> m_redShift);
    out[3] = 255;
  }

 private:
  XImage* m_image;
  const Visual* m_visual;
  int m_blueShift;
  int m_greenShift;
  int m_redShift;
  bool m_direct;
};

BYTE* PixelOf(Frame* frame, int x, int y) {
  return frame->bgra.data() +
         (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame->width) +
          static_cast<std::size_t>(x)) *
             4;
}

// An opaque black frame of the size.
void ClearFrame(Frame* frame, int width, int height) {
  frame->width = width;
  frame->height = height;
  frame->bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (std::size_t i = 3; i < frame->bgra.size(); i += 4) frame->bgra[i] = 255;
}

}  // namespace

// Whether the display blends the window's partly transparent pixels itself: per-pixel alpha
// that no compositor blends (none runs, or the server has no 32-bit visual for the window).
bool X11Display::Blends(const Shown& s) const {
  return s.mode.perPixelAlpha && (!m_composited || !s.argb);
}

// The desktop's picture under the window's rectangle placed at `at`. The root tiles its
// background pixmap from its origin, so a picture smaller than the screen repeats.
bool X11Display::ReadRootPicture(POINT at, Frame* beneath) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Pixmap picture = 0;
  if (XGetWindowProperty(m_x, m_root, m_atoms[kRootPicture], 0, 1, False, XA_PIXMAP, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_PIXMAP && format == 32 && count == 1) {
      picture = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
    }
    XFree(data);
  }
  XWindow root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  // A picture that has gone since it was published answers no geometry.
  if (picture == 0 ||
      XGetGeometry(m_x, picture, &root, &x, &y, &width, &height, &border, &depth) == 0 ||
      static_cast<int>(depth) != DefaultDepth(m_x, m_screen) || width == 0 || height == 0) {
    return false;
  }
  const long pw = width;
  const long ph = height;
  const bool inside =
      at.x >= 0 && at.y >= 0 && at.x + beneath->width <= pw && at.y + beneath->height <= ph;
  if (!inside && pw * ph > kMaxTilePixels) return false;
  // The window's part of the picture, or the whole picture to tile.
  const int left = inside ? at.x : 0;
  const int top = inside ? at.y : 0;
  XImage* image =
      XGetImage(m_x, picture, left, top, inside ? static_cast<unsigned>(beneath->width) : width,
                inside ? static_cast<unsigned>(beneath->height) : height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const ColourReader colours(image, DefaultVisual(m_x, m_screen));
  for (int row = 0; row < beneath->height; ++row) {
    const long sy = inside ? row : (((at.y + row) % ph) + ph) % ph;
    for (int col = 0; col < beneath->width; ++col) {
      const long sx = inside ? col : (((at.x + col) % pw) + pw) % pw;
      colours.Store(static_cast<int>(sx), static_cast<int>(sy), PixelOf(beneath, col, row));
    }
  }
  XDestroyImage(image);
  return true;
}

// The screen under the window's rectangle placed at `at`. Where the window itself is shown, the
// screen holds its own blend: there what was read beneath it before stays.
void X11Display::ReadScreenUnder(const Shown& s, POINT at, Frame* beneath) {
  const int screenWidth = DisplayWidth(m_x, m_screen);
  const int screenHeight = DisplayHeight(m_x, m_screen);
  const int left = std::max<int>(at.x, 0);
  const int top = std::max<int>(at.y, 0);
  const int right = std::min<int>(at.x + beneath->width, screenWidth);
  const int bottom = std::min<int>(at.y + beneath->height, screenHeight);
  const bool covered = s.mapped && !s.beneath.bgra.empty();
  const auto underOwn = [&](int x, int y) {
    return covered && x >= s.beneathAt.x && x < s.beneathAt.x + s.beneath.width &&
           y >= s.beneathAt.y && y < s.beneathAt.y + s.beneath.height;
  };
  // Read a band of rows at a time, so that Xlib's reply and its image of the band are all that
  // is held at once besides the frame. Each image is the server's answer to a request after
  // every earlier one of this connection, so it already sees what they drew.
  for (int bandTop = top; left < right && bandTop < bottom; bandTop += kBandRows) {
    const int bandBottom = std::min(bandTop + kBandRows, bottom);
    XImage* image = XGetImage(m_x, m_root, left, bandTop, static_cast<unsigned>(right - left),
                              static_cast<unsigned>(bandBottom - bandTop), AllPlanes, ZPixmap);
    const std::optional<ColourReader> colours =
        image != nullptr
            ? std::optional<ColourReader>(std::in_place, image, DefaultVisual(m_x, m_screen))
            : std::nullopt;
    for (int y = bandTop; y < bandBottom; ++y) {
      for (int x = left; x < right; ++x) {
        BYTE* out = PixelOf(beneath, x - at.x, y - at.y);
        if (underOwn(x, y)) {
          std::memcpy(out,
                      s.beneath.PixelAt(static_cast<int>(x - s.beneathAt.x),
                                        static_cast<int>(y - s.beneathAt.y)),
                      4);
        } else if (colours) {
          colours->Store(x - left, y - bandTop, out);
        }
      }
    }
    if (image != nullptr) XDestroyImage(image);
  }
}

// What lies beneath the window when it stands at `at`, read while what is shown there is not
// yet this window's new blend.
void X11Display::ReadBeneath(Shown& s, POINT at) {
  Frame beneath;
  ClearFrame(&beneath, s.width, s.height);
  if (!ReadRootPicture(at, &beneath)) ReadScreenUnder(s, at, &beneath);
  s.beneath = std::move(beneath);
  s.beneathAt = at;
}

// The window's own pixels in `area` composed over what lies beneath it, into its pixmap.
void X11Display::PutBlend(Shown& s, const RECT& area) {
  if (area.left >= area.right || area.top >= area.bottom) return;
  if (s.beneath.width != s.width || s.beneath.height != s.height ||
      s.beneathAt.x != s.info.rect.left || s.beneathAt.y != s.info.rect.top) {
    ReadBeneath(s, POINT{s.info.rect.left, s.info.rect.top});
  }
  // Composed a band of rows at a time into one band-sized buffer, and the area shown once all
  // its bands are in the pixmap.
  const int width = area.right - area.left;
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(s.width) * 4;
  Frame blend;
  blend.width = width;
  blend.bgra.resize(static_cast<std::size_t>(width) *
                    static_cast<std::size_t>(std::min<LONG>(kBandRows, area.bottom - area.top)) *
                    4);
  // The window system's own rule for a layered window over what lies below it; the colour key
  // is not the blend's (the shape cuts it).
  PresentMode mode = s.mode;
  mode.colorKey = false;
  for (int bandTop = area.top; bandTop < area.bottom; bandTop += kBandRows) {
    const int rows = std::min<int>(kBandRows, area.bottom - bandTop);
    blend.height = rows;
    for (int y = 0; y < rows; ++y) {
      std::memcpy(PixelOf(&blend, 0, y), s.beneath.PixelAt(area.left, bandTop + y),
                  static_cast<std::size_t>(width) * 4);
    }
    SurfaceView own{s.own.data() + bandTop * stride + static_cast<std::ptrdiff_t>(area.left) * 4,
                    stride, width, rows};
    ComposeWindow(&blend, POINT{0, 0}, own, mode);
    WritePixmap(s, blend.bgra.data(), static_cast<std::ptrdiff_t>(width) * 4,
                RECT{area.left, bandTop, area.right, bandTop + rows});
  }
  ShowArea(s, area);
}

// The window's own pixels shown again in full: blended when the display blends, else as they
// are (a compositor came or went, or the desktop's picture changed).
void X11Display::ShowOwnPixels(Shown& s) {
  if (s.window == 0 || s.own.empty()) return;
  const RECT all{0, 0, s.width, s.height};
  if (Blends(s)) {
    ReadBeneath(s, POINT{s.info.rect.left, s.info.rect.top});
    PutBlend(s, all);
  } else {
    s.beneath = Frame{};
    PutPixels(s, s.own.data(), static_cast<std::ptrdiff_t>(s.width) * 4, all);
  }
  ApplyShapes(s);
}

}  // namespace platform::x11
