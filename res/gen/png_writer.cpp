// PNG writing through libpng into memory, with fixed settings so the output is the same on
// every run: no time chunk, one compression level, and a fixed choice of row filters.
//
// Row filters: libpng's adaptive filtering picks each row's filter by the smallest sum of
// absolute differences, as encoders commonly do. Reading undoes the filter of every row, and
// Paeth and Average cost several times what None or Up cost, so the image is also written with
// the cheap filters only, and that file is kept wherever it compresses about as well
// (kCheapFilterSlack) as the adaptive one.
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "byte_writer.h"

namespace resgen {
namespace {

// The cheap filters are kept when their file is at most 1/kCheapFilterSlack larger.
constexpr std::size_t kCheapFilterSlack = 8;

// s15Fixed16 value of an ICC number.
std::int32_t Fixed16(double v) {
  return static_cast<std::int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}

void Tag4(ByteWriter& w, const char* sig) {
  for (int i = 0; i < 4; ++i) w.U8(static_cast<std::uint8_t>(sig[i]));
}

// ICC numbers are big-endian; the byte writer is little-endian, so swap here.
void Be32(ByteWriter& w, std::uint32_t v) {
  w.U8(static_cast<std::uint8_t>(v >> 24));
  w.U8(static_cast<std::uint8_t>(v >> 16));
  w.U8(static_cast<std::uint8_t>(v >> 8));
  w.U8(static_cast<std::uint8_t>(v));
}
void Be16(ByteWriter& w, std::uint16_t v) {
  w.U8(static_cast<std::uint8_t>(v >> 8));
  w.U8(static_cast<std::uint8_t>(v));
}

struct MemorySink {
  std::vector<std::uint8_t> bytes;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + length);
}
void FlushSink(png_structp) {}

// Runs libpng's writing steps; libpng reports errors by a long jump back here, so this frame
// holds nothing that needs destruction.
bool WriteSteps(png_structp png, png_infop info, png_bytepp rows, int width, int height,
                const std::uint8_t* profile, std::size_t profileSize, int filters) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // sRGB primaries and D65 white point.
  png_set_cHRM(png, info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
  png_set_iCCP(png, info, "Display", PNG_COMPRESSION_TYPE_BASE, profile,
               static_cast<png_uint_32>(profileSize));
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// The image written with one set of row filters; empty on a libpng failure.
std::vector<std::uint8_t> WritePngWithFilters(const RgbaImage& image, int filters) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  MemorySink sink;
  png_set_write_fn(png, &sink, WriteToSink, FlushSink);

  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width) * image.height * 4);
  std::memcpy(pixels.data(), image.pixels.data(), pixels.size());
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        pixels.data() + static_cast<std::size_t>(y) * image.width * 4;
  }
  const std::vector<std::uint8_t> profile = DisplayColourProfile();
  const bool ok = WriteSteps(png, info, rows.data(), image.width, image.height, profile.data(),
                             profile.size(), filters);
  png_destroy_write_struct(&png, &info);
  if (!ok) return {};
  return std::move(sink.bytes);
}

}  // namespace

std::vector<std::uint8_t> DisplayColourProfile() {
  // Header (128 bytes), tag table, then tag data, every element 4-byte aligned.
  struct Tag {
    const char* sig;
    std::vector<std::uint8_t> data;
  };
  auto xyz = [](double x, double y, double z) {
    ByteWriter w;
    Tag4(w, "XYZ ");
    Be32(w, 0);
    Be32(w, static_cast<std::uint32_t>(Fixed16(x)));
    Be32(w, static_cast<std::uint32_t>(Fixed16(y)));
    Be32(w, static_cast<std::uint32_t>(Fixed16(z)));
    return w.Data();
  };
  auto curve = [] {
    ByteWriter w;
    Tag4(w, "curv");
    Be32(w, 0);
    Be32(w, 1);       // one entry: a pure gamma
    Be16(w, 0x0233);  // 2.2 as u8Fixed8
    Be16(w, 0);       // pad to 4 bytes
    return w.Data();
  };
  auto text = [](const std::string& s) {
    ByteWriter w;
    Tag4(w, "text");
    Be32(w, 0);
    for (char c : s) w.U8(static_cast<std::uint8_t>(c));
    w.U8(0);
    w.Align(4);
    return w.Data();
  };
  auto description = [](const std::string& s) {
    ByteWriter w;
    Tag4(w, "desc");
    Be32(w, 0);
    Be32(w, static_cast<std::uint32_t>(s.size() + 1));
    for (char c : s) w.U8(static_cast<std::uint8_t>(c));
    w.U8(0);
    Be32(w, 0);  // no Unicode description
    Be32(w, 0);
    Be16(w, 0);  // no ScriptCode description
    w.U8(0);
    for (int i = 0; i < 67; ++i) w.U8(0);
    w.Align(4);
    return w.Data();
  };
  // Colorants of the sRGB primaries adapted to D50, as display profiles carry them.
  const std::vector<Tag> tags = {
      {"desc", description("Quillon display")},
      {"cprt", text("No copyright, use freely")},
      {"wtpt", xyz(0.9642, 1.0, 0.8249)},
      {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
      {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
      {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
      {"rTRC", curve()},
      {"gTRC", curve()},
      {"bTRC", curve()},
  };
  std::uint32_t offset = 128 + 4 + 12 * static_cast<std::uint32_t>(tags.size());
  ByteWriter table;
  ByteWriter data;
  Be32(table, static_cast<std::uint32_t>(tags.size()));
  for (const Tag& t : tags) {
    Tag4(table, t.sig);
    Be32(table, offset + static_cast<std::uint32_t>(data.Size()));
    Be32(table, static_cast<std::uint32_t>(t.data.size()));
    data.Bytes(t.data);
    data.Align(4);
  }
  const std::uint32_t total = offset + static_cast<std::uint32_t>(data.Size());

  ByteWriter h;
  Be32(h, total);
  Be32(h, 0);           // preferred CMM: none
  Be32(h, 0x02100000);  // version 2.1
  Tag4(h, "mntr");
  Tag4(h, "RGB ");
  Tag4(h, "XYZ ");
  for (int i = 0; i < 6; ++i) Be16(h, 0);  // creation date: none
  Tag4(h, "acsp");
  Be32(h, 0);  // platform
  Be32(h, 0);  // flags
  Be32(h, 0);  // manufacturer
  Be32(h, 0);  // model
  Be32(h, 0);  // attributes
  Be32(h, 0);
  Be32(h, 0);                                            // perceptual intent
  Be32(h, static_cast<std::uint32_t>(Fixed16(0.9642)));  // D50 illuminant
  Be32(h, static_cast<std::uint32_t>(Fixed16(1.0)));
  Be32(h, static_cast<std::uint32_t>(Fixed16(0.8249)));
  Be32(h, 0);  // creator
  while (h.Size() < 128) h.U8(0);

  std::vector<std::uint8_t> profile = h.Data();
  profile.insert(profile.end(), table.Data().begin(), table.Data().end());
  profile.insert(profile.end(), data.Data().begin(), data.Data().end());
  return profile;
}

std::vector<std::uint8_t> WritePng(const RgbaImage& image) {
  // The filter sets tried, cheapest to read first.
  const int kFilterSets[] = {PNG_FILTER_NONE, PNG_FILTER_NONE | PNG_FILTER_UP, PNG_ALL_FILTERS};
  std::vector<std::vector<std::uint8_t>> files;
  std::size_t smallest = SIZE_MAX;
  for (int filters : kFilterSets) {
    files.push_back(WritePngWithFilters(image, filters));
    if (files.back().empty()) return {};
    smallest = std::min(smallest, files.back().size());
  }
  for (std::vector<std::uint8_t>& file : files) {
    if (file.size() <= smallest + smallest / kCheapFilterSlack) return std::move(file);
  }
  return {};
}

}  // namespace resgen
