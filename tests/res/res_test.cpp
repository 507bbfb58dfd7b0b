// Quillon's resources as the program sees them through FindResourceW: the button faces, the
// backdrop PNG, the two dialog templates read back field by field, the manifest, the version
// block and the icon groups.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "images.h"
#include "platform/gdiplus.h"
#include "platform/win32.h"
#include "quillon_resources.h"

namespace {

// Checks Quillon's embedded resources by parsing their raw bytes and, for the pictures, by also
// loading or decoding them. Find turns an id and a type into a Bytes view, and most parsers walk
// that view with a Reader, whose position moves with every read, so the reads must follow the
// field order of the format. ParseDialog, ParseVersionNode and ParseGroup build plain structs that
// the tests compare with literal values. The backdrop PNG is examined three ways: by its chunk
// list, through GDI+, and as stored samples compared with a freshly drawn picture.
struct Bytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Gives back an empty view when the resource is not registered, so callers assert on data before
// they dereference it. The view points into the resource itself; nothing is copied and there is
// nothing to free.
Bytes Find(WORD id, LPCWSTR type) {
  HRSRC r = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
  if (r == nullptr) return {};
  return {static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, r))),
          SizeofResource(nullptr, r)};
}

// A bounded little-endian reader; reading past the end fails the test instead of the process.
class Reader {
 public:
  // Keeps only the view, not a copy, so the bytes must outlive the reader.
  explicit Reader(Bytes b) : b_(b) {}
  // Once a read has failed, this returns 0 and the position stays where it is.
  std::uint8_t U8() { return Ok(1) ? b_.data[pos_++] : 0; }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own because the operands of | have no fixed order
    // of evaluation. Bytes 34 12 give 0x1234.
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    // The low half comes first in the data and is read first, for the same reason as in U16.
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  // Reinterprets the 16 bits as signed, so 0xFFFF reads as -1.
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::u16string String() {
    std::u16string s;
    // Stops at the zero terminator, which is consumed but not stored, or at the first failed read.
    // Without the failure test, a string cut off in the middle of a unit would still gain that
    // half-read character.
    for (char16_t c = static_cast<char16_t>(U16()); c != 0 && !failed_;
         c = static_cast<char16_t>(U16())) {
      s.push_back(c);
    }
    return s;
  }
  void Align(std::size_t n, std::size_t base = 0) {
    while ((pos_ - base) % n != 0) U8();
  }
  std::size_t Position() const { return pos_; }
  // Makes no check itself; a position past the end shows up as a failure at the next read.
  void Seek(std::size_t p) { pos_ = p; }
  bool Failed() const { return failed_; }

 private:
  // The failure is sticky: after one read past the end every later read fails too, so a parser can
  // run through and test Failed once at its end. With 4 bytes, a U32 succeeds and the next U8
  // fails, as 4 + 1 > 4.
  bool Ok(std::size_t n) {
    if (pos_ + n > b_.size) failed_ = true;
    return !failed_;
  }
  Bytes b_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

TEST(Resources, EveryResourceIsRegisteredForTheProgram) {
  struct Case {
    WORD id;
    LPCWSTR type;
  };
  const Case cases[] = {
      {130, RT_BITMAP},     {131, RT_BITMAP},     {133, RT_BITMAP},     {136, u"PNG"},
      {103, RT_DIALOG},     {104, RT_DIALOG},     {1, RT_MANIFEST},     {1, RT_VERSION},
      {128, RT_GROUP_ICON}, {137, RT_GROUP_ICON}, {138, RT_GROUP_ICON},
  };
  for (const Case& c : cases) {
    EXPECT_NE(FindResourceW(platform::ProgramModuleHandle(), MAKEINTRESOURCEW(c.id), c.type),
              nullptr)
        << c.id;
  }
  // 128 is the lowest-numbered icon group, so the shell shows it for the program file.
  for (const platform::ResourceEntry& e : quillon_res::Entries()) {
    // Types given by name, such as PNG, are told apart by a typeName that is not null; only
    // numeric types are compared by id.
    if (e.typeName == nullptr && e.typeId == kResourceTypeGroupIcon) {
      EXPECT_GE(e.id, 128);
    }
  }
}

// The resource script of the Windows build comes from the same generator run: its listing names,
// for every resource of the table this program embeds, a file of the same bytes, which the
// Windows build's test compares with what windres put into Quillon.exe.
TEST(Resources, TheWindowsScriptsListingHoldsEveryResourceOfTheTable) {
  std::ifstream listing(QUILLON_RES_LISTING);
  ASSERT_TRUE(listing) << QUILLON_RES_LISTING;
  std::size_t count = 0;
  std::string type;
  unsigned id = 0;
  unsigned language = 0;
  std::string path;
  // Each line is type, id, language and path. The path is the rest of the line, so it may contain
  // spaces; std::ws drops the blank in front of it. The loop ends at the first line that does not
  // fit this form, and the count below then falls short.
  while (listing >> type >> id >> language && std::getline(listing >> std::ws, path)) {
    SCOPED_TRACE(type + " " + std::to_string(id));
    ++count;
    // PNG is the one type looked up by name; every other type is written as a decimal number and
    // passed as an integer resource.
    const bool named = type == "PNG";
    // Must outlive the Find call below, since typeArg points into it for a named type. Widening
    // char by char is enough for ASCII names.
    const std::u16string typeName(type.begin(), type.end());
    const LPCWSTR typeArg =
        named ? typeName.c_str() : MAKEINTRESOURCEW(static_cast<WORD>(std::stoul(type)));
    EXPECT_EQ(language, 0x0409u);
    const Bytes embedded = Find(static_cast<WORD>(id), typeArg);
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    ASSERT_NE(embedded.data, nullptr);
    // Sizes are compared first so that memcmp stays inside both buffers. A listed file that cannot
    // be opened reads as zero bytes and is caught here.
    ASSERT_EQ(embedded.size, bytes.size());
    EXPECT_EQ(std::memcmp(embedded.data, bytes.data(), bytes.size()), 0);
  }
  EXPECT_EQ(count, quillon_res::Entries().size());
}

// What one button face should look like; the colour is compared with a tolerance of 4 per channel,
// the frame exactly.
struct FaceLook {
  WORD id;
  BYTE r, g, b;  // inside colour, about
  bool cyanFrame;
};

// Each face is checked twice: first the stored header, field by field, then the pixels of the
// bitmap that LoadBitmapW makes from it.
TEST(Resources, ButtonFacesAre24BitBottomUpWithTheirLooks) {
  const FaceLook faces[] = {
      {131, 15, 15, 15, false}, {130, 15, 15, 15, true}, {133, 7, 33, 53, false}};
  for (const FaceLook& f : faces) {
    const Bytes raw = Find(f.id, RT_BITMAP);
    ASSERT_NE(raw.data, nullptr);
    Reader r(raw);
    EXPECT_EQ(r.U32(), 40u);
    EXPECT_EQ(r.U32(), 178u);
    EXPECT_EQ(r.U32(), 66u);  // positive: bottom-up
    EXPECT_EQ(r.U16(), 1);
    EXPECT_EQ(r.U16(), 24);
    EXPECT_EQ(r.U32(), BI_RGB);
    // A row of 178 pixels takes 178 * 3 = 534 bytes, and bitmap rows are padded to a multiple of
    // 4, which gives 536.
    EXPECT_EQ(r.U32(), 536u * 66u);  // rows padded to 536 bytes
    EXPECT_EQ(r.U32(), 2834u);
    EXPECT_EQ(r.U32(), 2834u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 0u);
    // The 40-byte header is followed directly by the pixel rows: no colour table and no trailing
    // bytes.
    EXPECT_EQ(raw.size, 40u + 536u * 66u);

    HBITMAP bitmap = LoadBitmapW(platform::ProgramModuleHandle(), MAKEINTRESOURCEW(f.id));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    GetObjectW(bitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 178);
    EXPECT_EQ(bm.bmHeight, 66);
    platform::gdi::SourceSurface s;
    ASSERT_TRUE(platform::gdi::GetBitmapSurface(bitmap, &s));
    // The surface has four bytes per pixel whatever the resource stores, hence x * 4 here against
    // 3 bytes per pixel in the file.
    auto at = [&](int x, int y) { return s.Row(y) + x * 4; };  // blue, green, red
    for (int y = 0; y < 66; ++y) {
      for (int x = 0; x < 178; ++x) {
        const BYTE* p = at(x, y);
        // An assertion rather than an expectation, so the first bad pixel ends the test instead of
        // up to 11748 messages per face.
        ASSERT_FALSE(p[0] == 0x80 && p[1] == 0x80 && p[2] == 0x80) << f.id << " " << x << "," << y;
      }
    }
    const BYTE* centre = at(89, 33);
    EXPECT_NEAR(centre[2], f.r, 4) << f.id;
    EXPECT_NEAR(centre[1], f.g, 4) << f.id;
    EXPECT_NEAR(centre[0], f.b, 4) << f.id;
    // One pixel in from the left edge at mid-height, where the frame runs on a face that has one.
    // The match is exact, so a nearly cyan pixel counts as no frame.
    const BYTE* inset = at(1, 33);
    const bool cyan = inset[2] == 0 && inset[1] == 210 && inset[0] == 229;
    EXPECT_EQ(cyan, f.cyanFrame) << f.id;
    if (f.cyanFrame) {
      EXPECT_NE(at(0, 33)[1], 210);  // the frame sits one pixel inside the edge
      // The frame's bottom right corner: one pixel inside the last column 177 and the last row 65.
      EXPECT_EQ(at(176, 64)[1], 210);
    }
    if (f.id == 131) {
      EXPECT_GT(at(89, 0)[2], centre[2] + 20);  // lighter line along the top
    }
    DeleteObject(bitmap);
  }
}

// Lists the chunk types in file order by hopping from length to length; neither the data nor the
// checksums are looked at.
std::vector<std::string> ChunkTypes(Bytes png) {
  std::vector<std::string> types;
  // The chunks begin after the 8-byte PNG signature.
  std::size_t at = 8;
  while (at + 12 <= png.size) {
    // PNG numbers are big-endian, so the little-endian Reader is not used here.
    const std::uint32_t length = (static_cast<std::uint32_t>(png.data[at]) << 24) |
                                 (png.data[at + 1] << 16) | (png.data[at + 2] << 8) |
                                 png.data[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(png.data + at + 4), 4);
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, and the length counts
    // the data alone. IHDR holds 13 bytes, so the second chunk starts at 8 + 12 + 13 = 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  // The last chunk must end exactly at the end of the file; bytes after it or a wrong length leave
  // the two unequal.
  EXPECT_EQ(at, png.size);
  return types;
}

TEST(Resources, BackdropPngCarriesItsChunksAndLook) {
  const Bytes png = Find(136, u"PNG");
  ASSERT_NE(png.data, nullptr);
  // 33 bytes are the signature and the whole IHDR chunk, so the header reads below stay inside the
  // data.
  ASSERT_GT(png.size, 33u);
  EXPECT_EQ(png_sig_cmp(png.data, 0, 8), 0);
  const std::vector<std::string> types = ChunkTypes(png);
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  for (const char* needed : {"iCCP", "cHRM", "IDAT"}) {
    EXPECT_NE(std::find(types.begin(), types.end(), needed), types.end()) << needed;
  }
  // IHDR's data starts at 16: 8 bytes of signature, 4 of length and 4 of type.
  Reader ihdr(Bytes{png.data + 16, 13});
  auto be32 = [&] {
    // Declarators in one declaration are evaluated left to right, so the four bytes arrive in file
    // order.
    const std::uint32_t b0 = ihdr.U8(), b1 = ihdr.U8(), b2 = ihdr.U8(), b3 = ihdr.U8();
    return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
  };
  EXPECT_EQ(be32(), 726u);
  EXPECT_EQ(be32(), 179u);
  EXPECT_EQ(ihdr.U8(), 8);  // bits per channel
  EXPECT_EQ(ihdr.U8(), 6);  // RGBA
  // This byte and the next are the compression and filter methods, skipped to reach the interlace
  // byte.
  ihdr.U8();
  ihdr.U8();
  EXPECT_EQ(ihdr.U8(), 0);  // not interlaced

  // Decoded the way the backdrop decodes it.
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  // GDI+ has to be running before the first Bitmap is made, and the token is needed to shut it
  // down at the end.
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, png.size);
  std::memcpy(GlobalLock(block), png.data, png.size);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
  auto image = std::make_unique<Gdiplus::Bitmap>(stream);
  stream->Release();
  GlobalFree(block);
  ASSERT_EQ(image->GetLastStatus(), Gdiplus::Ok);
  ASSERT_EQ(image->GetWidth(), 726u);
  ASSERT_EQ(image->GetHeight(), 179u);
  auto pixel = [&](int x, int y) {
    Gdiplus::Color c;
    EXPECT_EQ(image->GetPixel(x, y, &c), Gdiplus::Ok);
    return c;
  };
  // The outermost pixels are fully transparent.
  for (int x = 0; x < 726; ++x) {
    // Asserted, so a wrong edge stops the test at its first pixel. The last row is 178 and the
    // last column 725, one less than the picture's height and width.
    ASSERT_EQ(pixel(x, 0).GetA(), 0) << x;
    ASSERT_EQ(pixel(x, 178).GetA(), 0) << x;
  }
  for (int y = 0; y < 179; ++y) {
    ASSERT_EQ(pixel(0, y).GetA(), 0) << y;
    ASSERT_EQ(pixel(725, y).GetA(), 0) << y;
  }
  // Black shadow: about 80 beside the panel, about 210 below it, fading outwards.
  const Gdiplus::Color side = pixel(5, 90), below = pixel(363, 168);
  EXPECT_EQ(side.GetR() + side.GetG() + side.GetB(), 0);
  EXPECT_NEAR(side.GetA(), 80, 15);
  // Column 720 mirrors column 5, since 725 - 5 = 720, so both sides are held to the same shadow.
  EXPECT_NEAR(pixel(720, 90).GetA(), 80, 15);
  EXPECT_NEAR(below.GetA(), 210, 20);
  // Row 176 is nearer the bottom edge than row 168, and column 2 nearer the left edge than column
  // 5, so both must be fainter.
  EXPECT_LT(pixel(363, 176).GetA(), below.GetA());
  EXPECT_LT(pixel(2, 90).GetA(), side.GetA());
  // Rim, brightest along the top; then the gradient from dark grey to opaque black.
  const Gdiplus::Color top = pixel(363, 1), leftRim = pixel(6, 90);
  EXPECT_EQ(top.GetA(), 255);
  EXPECT_GT(top.GetR(), leftRim.GetR());
  EXPECT_GT(leftRim.GetR(), 30);
  const Gdiplus::Color upper = pixel(363, 2);
  EXPECT_NEAR(upper.GetR(), 21, 3);
  EXPECT_NEAR(upper.GetA(), 230, 5);
  for (int y = 108; y < 167; ++y) {
    const Gdiplus::Color c = pixel(363, y);
    // Compares alpha and all three colours at once: the value is ARGB, and 0xFF000000 is fully
    // opaque black.
    EXPECT_EQ(c.GetValue(), 0xFF000000u) << y;
  }
  // The image has to be destroyed while GDI+ still runs, so it is reset before the shutdown rather
  // than at the end of the scope.
  image.reset();
  Gdiplus::GdiplusShutdown(token);
}

// The read position that libpng's callback keeps between calls; at never passes file.size.
struct MemoryRead {
  Bytes file;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<MemoryRead*>(png_get_io_ptr(png));
  // Comparing with the bytes that remain cannot wrap around, because at grows only by lengths that
  // passed this test. png_error does not return, so the copy below runs only for a length that
  // fits.
  if (length > source->file.size - source->at) png_error(png, "past the end");
  std::memcpy(out, source->file.data + source->at, length);
  source->at += length;
}

// libpng's long jump lands here; this frame owns nothing that needs destruction.
bool ReadWithoutTransforms(png_structp png, png_infop info, MemoryRead* source) {
  // setjmp returns 0 when first called and non-zero when a libpng error jumps back, so the reading
  // calls must come after it.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadFromMemory);
  // Reads the header and all rows in one call. The identity transform leaves the samples as
  // stored, with no change of depth, channel order or gamma.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

// The samples a PNG stores, rows top-down, as libpng reads them with no transform; empty when
// it cannot be read.
std::vector<std::uint8_t> StoredSamples(Bytes file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryRead source{file};
  std::vector<std::uint8_t> samples;
  if (ReadWithoutTransforms(png, info, &source)) {
    // For 8-bit RGBA at a width of 726 this is 726 * 4 = 2904 bytes.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
      samples.insert(samples.end(), rows[y], rows[y] + rowBytes);
    }
  }
  // The rows belong to the png structures and go with them, so the samples are copied out first.
  // This also runs after a failed read.
  png_destroy_read_struct(&png, &info, nullptr);
  return samples;
}

// Whichever row filters the writer chose, the file holds the picture drawn, byte for byte.
TEST(Resources, BackdropPngHoldsExactlyThePictureDrawn) {
  const resgen::RgbaImage drawn = resgen::DrawBackdrop();
  const std::vector<std::uint8_t> stored = StoredSamples(Find(136, u"PNG"));
  // Four bytes per pixel: 726 * 179 * 4 = 519816. A PNG that could not be read gives an empty
  // vector and stops here, before the comparison.
  ASSERT_EQ(stored.size(), drawn.pixels.size() * 4);
  EXPECT_EQ(std::memcmp(stored.data(), drawn.pixels.data(), stored.size()), 0);
}

// One control of a dialog template. The option dialog test fills its expected table by position,
// so changing the order of these fields would shift that table's values.
struct Control {
  std::uint32_t helpId, exStyle, style;
  std::int16_t x, y, cx, cy;
  std::uint32_t id;
  std::uint16_t classOrdinal;
  std::u16string text;
};

// The fields of an extended dialog template, with the header and font first and then the controls
// in template order. Positions and sizes are in dialog units, not pixels.
struct Dialog {
  std::uint32_t exStyle, style;
  std::int16_t x, y, cx, cy;
  std::u16string menu, cls, caption, face;
  std::uint16_t points, weight;
  std::uint8_t italic, charset;
  std::vector<Control> controls;
};

// Reads an extended dialog template; every field, nothing past the end.
Dialog ParseDialog(Bytes b) {
  Reader r(b);
  Dialog d{};
  EXPECT_EQ(r.U16(), 1);       // version
  EXPECT_EQ(r.U16(), 0xFFFF);  // extended signature
  EXPECT_EQ(r.U32(), 0u);      // help id
  d.exStyle = r.U32();
  d.style = r.U32();
  // Announces how many controls follow the header. For a missing resource every read gives 0, so
  // no control is read and the check of Failed reports it.
  const std::uint16_t count = r.U16();
  d.x = r.I16();
  d.y = r.I16();
  d.cx = r.I16();
  d.cy = r.I16();
  // Menu and class are read as zero-terminated text, where an empty one is a single zero word; an
  // ordinal in either place would not be understood.
  d.menu = r.String();
  d.cls = r.String();
  d.caption = r.String();
  // The font fields exist only in templates with DS_SETFONT. They are read unconditionally here,
  // so both dialogs must carry that style.
  d.points = r.U16();
  d.weight = r.U16();
  d.italic = r.U8();
  d.charset = r.U8();
  d.face = r.String();
  for (std::uint16_t i = 0; i < count; ++i) {
    // Each control starts on a 4-byte boundary counted from the start of the template; after a
    // text that ends at 66, the next control is at 68.
    r.Align(4);
    Control c{};
    c.helpId = r.U32();
    c.exStyle = r.U32();
    c.style = r.U32();
    c.x = r.I16();
    c.y = r.I16();
    c.cx = r.I16();
    c.cy = r.I16();
    c.id = r.U32();
    EXPECT_EQ(r.U16(), 0xFFFF);  // class given as an ordinal
    c.classOrdinal = r.U16();
    c.text = r.String();
    EXPECT_EQ(r.U16(), 0);  // no creation data
    d.controls.push_back(c);
  }
  EXPECT_FALSE(r.Failed());
  // Every byte has to be accounted for, so an extra control beyond the count or trailing data
  // fails too.
  EXPECT_EQ(r.Position(), b.size);
  return d;
}

TEST(Resources, BackdropTemplateReadsBack) {
  const Dialog d = ParseDialog(Find(103, RT_DIALOG));
  EXPECT_EQ(d.style, 0x00C00048u);    // WS_CAPTION | DS_SETFONT | DS_FIXEDSYS
  EXPECT_EQ(d.exStyle, 0x00040000u);  // WS_EX_APPWINDOW
  EXPECT_EQ(d.cx, 303);
  EXPECT_EQ(d.cy, 128);
  EXPECT_EQ(d.caption, u"Halden");
  EXPECT_EQ(d.menu, u"");
  EXPECT_EQ(d.cls, u"");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.face, u"MS Shell Dlg");
  EXPECT_TRUE(d.controls.empty());
}

TEST(Resources, OptionDialogTemplateReadsBack) {
  const Dialog d = ParseDialog(Find(104, RT_DIALOG));
  EXPECT_EQ(d.style, 0x80000048u);  // WS_POPUP | DS_SETFONT | DS_FIXEDSYS, not visible
  EXPECT_EQ(d.exStyle, 0u);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.cx, 486);
  EXPECT_EQ(d.cy, 118);
  EXPECT_EQ(d.caption, u"");
  EXPECT_EQ(d.points, 8);
  EXPECT_EQ(d.face, u"MS Shell Dlg");
  constexpr std::uint16_t kButton = 0x0080, kStatic = 0x0082;
  // In the order of Control's fields. The four buttons touch: each is 118 wide and starts where
  // the one before ends, 6, 124, 242 and 360.
  const Control expected[] = {
      {0, 0, 0x5001000B, 6, 61, 118, 40, 1000, kButton, u"AAAA"},
      {0, 0, 0x5001000B, 124, 61, 118, 40, 1001, kButton, u"AAAA"},
      {0, 0, 0x5001000B, 242, 61, 118, 40, 1002, kButton, u"AAAA"},
      {0, 0, 0x5001000B, 360, 61, 118, 40, 1003, kButton, u"AAAA"},
      {0, 0x20, 0x50020001, 7, 28, 472, 23, 1004, kStatic, u"Static"},
  };
  // Asserted because the loop indexes both lists with the same counter.
  ASSERT_EQ(d.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Control& c = d.controls[i];
    const Control& e = expected[i];
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.classOrdinal, e.classOrdinal) << e.id;
    EXPECT_EQ(c.text, e.text) << e.id;
    EXPECT_EQ(c.style, e.style) << e.id;
    EXPECT_EQ(c.exStyle, e.exStyle) << e.id;
    EXPECT_EQ(c.helpId, 0u) << e.id;
    EXPECT_EQ(c.x, e.x) << e.id;
    EXPECT_EQ(c.y, e.y) << e.id;
    EXPECT_EQ(c.cx, e.cx) << e.id;
    EXPECT_EQ(c.cy, e.cy) << e.id;
  }
}

TEST(Resources, ManifestAsksForCommonControlsSixAsInvokerAndDpiAwareness) {
  const Bytes m = Find(1, RT_MANIFEST);
  ASSERT_NE(m.data, nullptr);
  // Built with an explicit size, so the resource needs no terminating zero.
  const std::string text(reinterpret_cast<const char*>(m.data), m.size);
  // The last text starts at the closing bracket of its opening tag, so the attributes inside that
  // tag do not matter.
  for (const char* needed : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "processorArchitecture=\"x86\"", "level=\"asInvoker\"",
                             "uiAccess=\"false\"", ">true</dpiAware>"}) {
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
  }
}

// One version-block node: its key, value bytes and children.
struct VersionNode {
  std::u16string key;
  // 1 for a text value, otherwise binary; it decides the unit of valueLength.
  std::uint16_t type = 0;
  std::uint16_t valueLength = 0;
  // An offset from the start of the whole block, not of the node, so a new Reader over the block
  // can seek to it.
  std::size_t valueAt = 0;
  std::vector<VersionNode> children;
};

// Parses the node at the given offset and, by recursion, everything nested in it. The node's own
// length says where it ends; that offset goes to the caller, who looks for the next sibling there.
VersionNode ParseVersionNode(Bytes b, std::size_t at, std::size_t* end) {
  Reader r(b);
  r.Seek(at);
  VersionNode n;
  const std::uint16_t length = r.U16();
  n.valueLength = r.U16();
  n.type = r.U16();
  n.key = r.String();
  r.Align(4);
  n.valueAt = r.Position();
  // Text values count UTF-16 units, binary ones bytes.
  const std::size_t valueBytes = n.type == 1 ? n.valueLength * 2u : n.valueLength;
  // For the root, 6 bytes of header and 32 of key end at 38, the value starts at 40 and has 52
  // bytes, so the first child is at 92.
  std::size_t child = n.valueAt + valueBytes;
  *end = at + length;
  EXPECT_LE(*end, b.size);
  while (!r.Failed()) {
    // Rounds up to the next multiple of 4, as the padding between siblings is not part of a node's
    // length: 93 becomes 96, while 92 stays.
    child = (child + 3) & ~std::size_t{3};
    if (child >= *end) break;
    std::size_t childEnd = 0;
    n.children.push_back(ParseVersionNode(b, child, &childEnd));
    // A child of length 0 would end where it starts and be parsed again without end; this stops
    // the loop.
    if (childEnd <= child) break;
    child = childEnd;
  }
  EXPECT_FALSE(r.Failed());
  return n;
}

TEST(Resources, VersionBlockReadsBack) {
  const Bytes b = Find(1, RT_VERSION);
  ASSERT_NE(b.data, nullptr);
  std::size_t end = 0;
  const VersionNode root = ParseVersionNode(b, 0, &end);
  EXPECT_EQ(end, b.size);
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  // The fixed part below is read through a view of exactly 52 bytes, so a shorter value must stop
  // the test here.
  ASSERT_EQ(root.valueLength, 52);
  Reader fixed(Bytes{b.data + root.valueAt, 52});
  EXPECT_EQ(fixed.U32(), 0xFEEF04BDu);
  fixed.U32();
  EXPECT_EQ(fixed.U32(), 0x00010000u);  // file version 1.0
  EXPECT_EQ(fixed.U32(), 0x00000001u);  // .0.1
  EXPECT_EQ(fixed.U32(), 0x00010000u);  // product version
  EXPECT_EQ(fixed.U32(), 0x00000001u);

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(strings.key, u"StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);  // one string table
  const VersionNode& table = strings.children[0];
  EXPECT_EQ(table.key, u"040904b0");
  // Looks a key up in the string table and reads its text up to the zero. An absent key yields a
  // marker that matches none of the expected texts and shows up in the failure message.
  auto value = [&](const std::u16string& key) {
    for (const VersionNode& e : table.children) {
      if (e.key == key) {
        Reader r(b);
        r.Seek(e.valueAt);
        return r.String();
      }
    }
    return std::u16string(u"<missing>");
  };
  EXPECT_EQ(value(u"FileDescription"), u"Quillon");
  EXPECT_EQ(value(u"InternalName"), u"Quillon.exe");
  EXPECT_EQ(value(u"OriginalFilename"), u"Quillon.exe");

  const VersionNode& vars = root.children[1];
  EXPECT_EQ(vars.key, u"VarFileInfo");
  ASSERT_EQ(vars.children.size(), 1u);
  EXPECT_EQ(vars.children[0].key, u"Translation");
  Reader translation(Bytes{b.data + vars.children[0].valueAt, 4});
  // Language and code page must agree with the string table's key: 040904b0 is 0x0409 followed by
  // 0x04b0, which is 1200.
  EXPECT_EQ(translation.U16(), 0x0409);
  EXPECT_EQ(translation.U16(), 1200);
}

// One image as the group directory describes it; the test compares this with the image's own
// header.
struct GroupEntry {
  int size;
  std::uint16_t bits;
  std::uint32_t bytes;
  std::uint16_t iconId;
};

// Reads a 6-byte header and then 14 bytes per image. The entries stay in directory order, which
// the size lists of the test rely on.
std::vector<GroupEntry> ParseGroup(WORD id) {
  Reader r(Find(id, RT_GROUP_ICON));
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.U16(), 1);
  const std::uint16_t count = r.U16();
  std::vector<GroupEntry> entries;
  for (std::uint16_t i = 0; i < count; ++i) {
    GroupEntry e{};
    // The directory keeps width and height in one byte each, enough for the largest size used
    // here, 192.
    e.size = r.U8();
    EXPECT_EQ(r.U8(), e.size);  // square
    r.U8();
    r.U8();
    EXPECT_EQ(r.U16(), 1);
    e.bits = r.U16();
    e.bytes = r.U32();
    // In a resource this is the id of a separate RT_ICON resource, where an .ico file would have
    // an offset.
    e.iconId = r.U16();
    entries.push_back(e);
  }
  EXPECT_FALSE(r.Failed());
  return entries;
}

TEST(Resources, IconGroupsHoldTheirImages) {
  struct Case {
    WORD group;
    std::vector<int> sizes;
  };
  const Case cases[] = {
      {128, {128, 48, 32, 16}},
      {137, {16, 24, 32, 48, 64, 96, 128, 192}},
      {138, {128, 48, 32, 16}},
  };
  for (const Case& c : cases) {
    const std::vector<GroupEntry> entries = ParseGroup(c.group);
    ASSERT_EQ(entries.size(), c.sizes.size()) << c.group;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const GroupEntry& e = entries[i];
      EXPECT_EQ(e.size, c.sizes[i]) << c.group;
      EXPECT_EQ(e.bits, 32) << c.group;
      const Bytes image = Find(e.iconId, RT_ICON);
      ASSERT_NE(image.data, nullptr) << c.group << " image " << e.iconId;
      // The directory's byte count has to match the real size of the image resource.
      EXPECT_EQ(image.size, e.bytes);
      Reader r(image);
      // A 40 here is the size of a bitmap header, so each image is stored as a bitmap and not as a
      // PNG.
      EXPECT_EQ(r.U32(), 40u);
      EXPECT_EQ(static_cast<int>(r.U32()), e.size);
      EXPECT_EQ(static_cast<int>(r.U32()), e.size * 2);  // colour and mask rows
      r.U16();
      EXPECT_EQ(r.U16(), 32);
    }
  }
  // 138 shows the same images as 128.
  const auto a = ParseGroup(128), b = ParseGroup(138);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const Bytes x = Find(a[i].iconId, RT_ICON), y = Find(b[i].iconId, RT_ICON);
    ASSERT_EQ(x.size, y.size);
    EXPECT_EQ(std::memcmp(x.data, y.data, x.size), 0);
  }
  EXPECT_NE(LoadIconW(platform::ProgramModuleHandle(), MAKEINTRESOURCEW(128)), nullptr);
}

}  // namespace
