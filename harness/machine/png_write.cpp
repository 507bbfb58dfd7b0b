// Writing a frame (the headless screen's, or one read from an X screen) as an 8-bit RGB PNG with
// libpng, for screenshots. libpng reports errors by a long jump; the frame that sets the jump
// point owns only plain data, and the file is closed by the caller's frame.
#include "harness/machine/png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace harness {
namespace {

using platform::Frame;

void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

bool WriteSteps(png_structp png, png_infop info, std::FILE* file, const Frame& frame,
                std::vector<png_byte>* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    const BYTE* s = frame.PixelAt(0, y);
    for (int x = 0; x < frame.width; ++x) {
      (*row)[static_cast<std::size_t>(x) * 3 + 0] = s[x * 4 + 2];
      (*row)[static_cast<std::size_t>(x) * 3 + 1] = s[x * 4 + 1];
      (*row)[static_cast<std::size_t>(x) * 3 + 2] = s[x * 4 + 0];
    }
    png_write_row(png, row->data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WriteFramePng(const Frame& frame, const std::filesystem::path& path) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.bgra.size() < static_cast<std::size_t>(frame.width) * frame.height * 4) {
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
  const bool ok = info != nullptr && WriteSteps(png, info, file, frame, &row);
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  return ok && closed;
}

}  // namespace harness
