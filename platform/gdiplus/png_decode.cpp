// PNG decoding with libpng's progressive-free reader over a bounded memory source. libpng
// reports errors by a long jump; the frame that sets the jump point owns nothing that needs
// destruction: its state lives in a caller-owned record and its buffers are plain allocations
// freed by the caller.
#include "internal/png_decode.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

namespace platform::gdiplus {
namespace {

constexpr std::size_t kSignatureSize = 8;

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

struct DecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Source source{};
  std::uint8_t* pixels = nullptr;  // malloc'd, width * height * 4
  png_bytep* rows = nullptr;       // malloc'd
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool tooLarge = false;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (length > src->size - src->position) png_error(png, "read past the end of the data");
  std::memcpy(out, src->data + src->position, length);
  src->position += length;
}

void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// All libpng calls that can fail run here, under the jump point.
bool DecodeSteps(DecodeState* st) {
  if (setjmp(png_jmpbuf(st->png))) return false;
  png_set_read_fn(st->png, &st->source, ReadFromSource);
  png_set_user_limits(st->png, kMaxPngDimension, kMaxPngDimension);
  png_set_chunk_malloc_max(st->png, 8u << 20);
  png_read_info(st->png, st->info);

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(st->png, st->info, &width, &height, &depth, &colourType, &interlace, nullptr,
               nullptr);
  if (static_cast<std::size_t>(width) * height * 4 > kMaxPngBytes) {
    st->tooLarge = true;
    return false;
  }
  // Everything to 8-bit blue-green-red-alpha. No gamma or colour-space transform is set, so
  // the stored samples come out unchanged.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(st->png);
  if (png_get_valid(st->png, st->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st->png);
  if (depth == 16) png_set_strip_16(st->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(st->png);
  }
  png_set_filler(st->png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(st->png);
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(st->png);
  png_read_update_info(st->png, st->info);
  if (png_get_rowbytes(st->png, st->info) != static_cast<std::size_t>(width) * 4) return false;

  st->pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(width) * height, 4));
  st->rows = static_cast<png_bytep*>(std::calloc(height, sizeof(png_bytep)));
  if (st->pixels == nullptr || st->rows == nullptr) {
    st->tooLarge = true;
    return false;
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    st->rows[y] = st->pixels + static_cast<std::size_t>(y) * width * 4;
  }
  png_read_image(st->png, st->rows);
  // The file must run complete to its end chunk; a cut-off file is damaged.
  png_read_end(st->png, nullptr);
  st->width = width;
  st->height = height;
  return true;
}

}  // namespace

PngResult DecodePng(const std::uint8_t* data, std::size_t size, DecodedPng* out) {
  *out = DecodedPng{};
  if (data == nullptr || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0) {
    return PngResult::kNotPng;
  }
  DecodeState st;
  st.source = {data, size, 0};
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (st.png == nullptr) return PngResult::kTooLarge;
  st.info = png_create_info_struct(st.png);
  if (st.info == nullptr) {
    png_destroy_read_struct(&st.png, nullptr, nullptr);
    return PngResult::kTooLarge;
  }
  const bool ok = DecodeSteps(&st);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  PngResult result =
      ok ? PngResult::kOk : (st.tooLarge ? PngResult::kTooLarge : PngResult::kDamaged);
  if (ok) {
    out->width = static_cast<int>(st.width);
    out->height = static_cast<int>(st.height);
    out->pixels.assign(st.pixels, st.pixels + static_cast<std::size_t>(st.width) * st.height * 4);
  }
  std::free(st.rows);
  std::free(st.pixels);
  return result;
}

}  // namespace platform::gdiplus
