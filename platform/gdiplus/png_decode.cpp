// PNG decoding with libpng's progressive-free reader over a bounded memory source. libpng
// reports errors by a long jump; the frames that set the jump point own nothing that needs
// destruction: the reader's state lives in a caller-owned record, and the pixel buffer and row
// table are made between the two jump-guarded steps, where an allocation failure is an ordinary
// result. The rows are decoded straight into the buffer the image keeps.
#include "gdiplus/png_decode.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

#include "kernel/pixel_memory.h"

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

// Reads the header and sets the transforms; libpng calls that can fail run under the jump point.
bool ReadHeaderSteps(DecodeState* st) {
  if (setjmp(png_jmpbuf(st->png))) return false;
  png_set_read_fn(st->png, &st->source, ReadFromSource);
  png_set_user_limits(st->png, kMaxPngDimension, kMaxPngDimension);
  png_set_chunk_malloc_max(st->png, 8u << 20);
  // Every IDAT chunk's bytes are already checked by the chunk's CRC, so the zlib stream's
  // Adler-32 over the whole inflated image is not computed a second time (as browsers' decoders
  // also skip it); a damaged chunk still fails its CRC.
  png_set_option(st->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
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
  st->width = width;
  st->height = height;
  return true;
}

// Decodes every row into `rows` and reads on to the end chunk.
bool ReadRowsSteps(DecodeState* st, png_bytep* rows) {
  if (setjmp(png_jmpbuf(st->png))) return false;
  png_read_image(st->png, rows);
  // The file must run complete to its end chunk; a cut-off file is damaged.
  png_read_end(st->png, nullptr);
  return true;
}

// The header, the buffer and the rows; kOk leaves the pixels in `out`.
PngResult Decode(DecodeState* st, DecodedPng* out) {
  if (!ReadHeaderSteps(st)) return st->tooLarge ? PngResult::kTooLarge : PngResult::kDamaged;
  const std::size_t rowBytes = static_cast<std::size_t>(st->width) * 4;
  std::vector<png_bytep> rows;
  try {
    out->pixels.resize(rowBytes * st->height);
    rows.resize(st->height);
  } catch (const std::bad_alloc&) {
    return PngResult::kTooLarge;
  }
  CommitPages(out->pixels.data(), out->pixels.size());
  for (png_uint_32 y = 0; y < st->height; ++y) rows[y] = out->pixels.data() + y * rowBytes;
  if (!ReadRowsSteps(st, rows.data())) return PngResult::kDamaged;
  out->width = static_cast<int>(st->width);
  out->height = static_cast<int>(st->height);
  return PngResult::kOk;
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
  const PngResult result = Decode(&st, out);
  png_destroy_read_struct(&st.png, &st.info, nullptr);
  if (result != PngResult::kOk) *out = DecodedPng{};
  return result;
}

}  // namespace platform::gdiplus
