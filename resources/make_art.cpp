// Draws every bitmap of the module at its listed size:
//   make_art OUTDIR
// writes OUTDIR/png/XXXX.png for the host, OUTDIR/bmp/XXXX.bmp (24 bits) and
// OUTDIR/bitmaps.rc for the Windows resource script (XXXX: the id in four
// upper-case hexadecimal digits). Fails when a face the pictures or the
// display windows use does not resolve to itself, since fontconfig would
// otherwise substitute another font without a word.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "resources/art_kit.h"
#include "resources/bitmap_list.h"

namespace fs = std::filesystem;

namespace {
// The faces: the legends, and the two the string elements name ("Quartz" is
// drawn in DSEG7 Classic, "Lucida Console" in DejaVu Sans Mono).
const char* const kFaces[] = {"DejaVu Sans", "DejaVu Sans Mono", "DSEG7 Classic"};

// Compares the first family name of fontconfig's best match with the name asked for. A match alone
// proves nothing, since a missing face is answered with another one; the names have to be equal.
// No match at all also gives false, but without a message here.
bool FaceResolves(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  // FcFontMatch expects a pattern that has been through both substitutions: first the
  // configuration's rules, then the defaults for what is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool same = false;
  FcChar8* found = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch) {
    same = std::string(reinterpret_cast<const char*>(found)) == family;
    if (!same) std::cerr << "make_art: the face \"" << family << "\" resolves to \"" << found << "\"\n";
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return same;
}

// The colour key: what was left transparent becomes pure black, and drawn
// black becomes near-black so that it stays opaque.
std::vector<uint8_t> KeyedRgb(cairo_surface_t* surface, int w, int h) {
  // Drawing may still be pending in cairo; the flush makes the pixel memory current before it is
  // read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // One native-endian word per pixel: alpha in the top byte, then red, green and blue already
      // multiplied by alpha.
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned r = 0, g = 0, b = 0;
      // The key knows no partial transparency, so coverage is cut at half: alpha below 128 leaves
      // 0,0,0, the rest becomes opaque with the multiplication by alpha undone. Alpha 128 with a
      // stored red of 64 gives 64 * 255 / 128 = 127.
      if (a >= 128) {
        r = ((p >> 16) & 0xFF) * 255 / a;
        g = ((p >> 8) & 0xFF) * 255 / a;
        b = (p & 0xFF) * 255 / a;
        if (r == 0 && g == 0 && b == 0) r = g = b = 1;
      }
      uint8_t* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      out[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
      out[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
      out[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
    }
  }
  return rgb;
}

bool WritePng(const fs::path& path, const std::vector<uint8_t>& rgb, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint8_t* in = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      row[x] = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
    }
  }
  // The pixels were written without cairo's knowledge; it has to be told before it reads the
  // surface again.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

// Lowest byte first whatever the machine's own order, as BMP fields are stored: Put(out, 54, 4)
// writes 54, 0, 0, 0.
void Put(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A bottom-up 24-bit BMP, rows padded to four bytes.
bool WriteBmp(const fs::path& path, const std::vector<uint8_t>& rgb, int w, int h) {
  // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, (15 + 3) & ~3 = 16, so one
  // byte of padding; 4 pixels take 12 and need none.
  const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t image = row * static_cast<uint32_t>(h);
  std::ofstream out(path, std::ios::binary);
  out.put('B');
  out.put('M');
  // The pixels start at byte 54, after 14 bytes of file header and 40 of info header, so the file
  // size is 54 plus the padded image.
  Put(out, 54 + image, 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, static_cast<uint32_t>(w), 4);
  Put(out, static_cast<uint32_t>(h), 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  Put(out, 0, 4);
  Put(out, image, 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  // A positive height in the header means that the last row comes first, so rows run from h - 1
  // down to 0. Each pixel goes out as blue, green, red.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      out.put(static_cast<char>(p[2]));
      out.put(static_cast<char>(p[1]));
      out.put(static_cast<char>(p[0]));
    }
    for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < row; ++pad) out.put(0);
  }
  return static_cast<bool>(out);
}
// A review sheet: every bitmap at twice its size with its id, the
// transparent pixels shown in magenta; long strips are cut at 300 pixels.
struct Drawn {
  uint32_t id;
  int w, h;
  std::vector<uint8_t> rgb;
};

// Works in two passes: the first places the pictures left to right in rows, since the surface
// cannot be created before its height is known, and the second paints at the places remembered in
// at.
void WriteSheet(const fs::path& path, const std::vector<Drawn>& drawn) {
  constexpr int kScale = 2, kWidth = 1600, kCut = 150, kGap = 10, kLabel = 12;
  int x = kGap, y = kGap, row_h = 0;
  std::vector<std::pair<int, int>> at;
  for (const Drawn& d : drawn) {
    const int w = d.w * kScale, h = std::min(d.h, kCut) * kScale + kLabel;
    if (x + w > kWidth) {
      x = kGap;
      y += row_h + kGap;
      row_h = 0;
    }
    at.emplace_back(x, y);
    x += std::max(w, 40) + kGap;
    row_h = std::max(row_h, h);
  }
  const int height = y + row_h + kGap;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
  cairo_paint(cr);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& d = drawn[i];
    const int ox = at[i].first, oy = at[i].second;
    for (int py = 0; py < std::min(d.h, kCut); ++py) {
      for (int px = 0; px < d.w; ++px) {
        const uint8_t* p = &d.rgb[(static_cast<size_t>(py) * d.w + px) * 3];
        // Only the key itself turns magenta: opaque black arrives here as 1,1,1.
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) cairo_set_source_rgb(cr, 0.6, 0.0, 0.6);
        else cairo_set_source_rgb(cr, p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
        cairo_rectangle(cr, ox + px * kScale, oy + kLabel + py * kScale, kScale, kScale);
        cairo_fill(cr);
      }
    }
    char stem[9];
    BitmapFileStem(d.id, stem);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_move_to(cr, ox, oy + 9);
    cairo_show_text(cr, stem);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_art OUTDIR\n";
    return 2;
  }
  bool fonts = FcInit();
  // FaceResolves comes first in the expression, so each face is checked and reported even after
  // one has failed.
  for (const char* face : kFaces) fonts = FaceResolves(face) && fonts;
  if (!fonts) {
    std::cerr << "make_art: install fonts-dejavu-core and fonts-dseg\n";
    return 1;
  }
  ArtBook book;
  AddFcuArt(book);
  AddUpperArt(book);
  AddPedestalArt(book);
  AddInstrumentArt(book);

  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "png", ec);
  fs::create_directories(out / "bmp", ec);
  // Has to follow the directories: OUTDIR itself is made on the way to OUTDIR/png. A directory
  // that could not be made does not throw; the writes into it fail and are counted.
  std::ofstream rc(out / "bitmaps.rc", std::ios::binary);
  int failures = 0;
  std::vector<Drawn> drawn;
  for (const BitmapEntry& b : BitmapList()) {
    auto painter = book.find(b.id);
    char stem[9];
    BitmapFileStem(b.id, stem);
    if (painter == book.end()) {
      std::cerr << "make_art: nothing draws bitmap " << stem << "\n";
      ++failures;
      continue;
    }
    // A new ARGB32 surface is fully transparent, so whatever the painter leaves untouched becomes
    // the key colour.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
    cairo_t* cr = cairo_create(s);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    painter->second(cr);
    cairo_destroy(cr);
    const std::vector<uint8_t> rgb = KeyedRgb(s, b.width, b.height);
    cairo_surface_destroy(s);
    const std::string png = std::string("png/") + stem + ".png";
    const std::string bmp = std::string("bmp/") + stem + ".bmp";
    if (!WritePng(out / png, rgb, b.width, b.height) || !WriteBmp(out / bmp, rgb, b.width, b.height)) {
      std::cerr << "make_art: cannot write " << (out / png) << "\n";
      ++failures;
    }
    // The id goes out in decimal and the path is relative to OUTDIR: id 0x1A00 gives 6656 BITMAP
    // "bmp/1A00.bmp".
    rc << b.id << " BITMAP \"" << bmp << "\"\n";
    drawn.push_back(Drawn{b.id, b.width, b.height, rgb});
  }
  WriteSheet(out / "sheet.png", drawn);
  // The opposite check: the loop above goes by the list, so a painter whose id is not listed would
  // otherwise go unnoticed.
  for (const auto& [id, painter] : book) {
    if (FindBitmap(id) == nullptr) {
      std::cerr << "make_art: bitmap " << std::hex << id << " is drawn but not listed\n";
      ++failures;
    }
  }
  if (!rc) ++failures;
  // Cairo's font caches hold fontconfig objects, so cairo lets go of them before FcFini takes
  // fontconfig down.
  cairo_debug_reset_static_data();
  FcFini();
  return failures == 0 ? 0 : 1;
}
