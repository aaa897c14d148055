// A frame's patches as a page reads them: plain pixels, or deflated patches
// that, in any order and with the empty last block after them, are one
// deflate stream giving each patch's pixels.
#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/serve/frames.h"
#include "host/serve/png.h"

namespace {
std::string Inflate(const std::string& stream) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  EXPECT_EQ(status, Z_STREAM_END) << "one whole stream";
  EXPECT_EQ(z.avail_in, 0u) << "nothing after its last block";
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

TEST(FramePixels, DeflatedPatchesInAnyOrderAreOneStreamOfTheirPixels) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) data[y * stride + x] = static_cast<uint32_t>((x * 7) << 16 | (y * 3) << 8 | ((x ^ y) & 0xFF));
  cairo_surface_mark_dirty(s);

  const std::string corner = PatchPixels(s, 0, 0, 2, 1);
  const uint32_t second = data[1];
  const std::string second_rgba{static_cast<char>(second >> 16), static_cast<char>(second >> 8), static_cast<char>(second),
                                '\xff'};
  EXPECT_EQ(corner, std::string("\0\0\0\xff", 4) + second_rgba) << "red, green, blue and 255";
  EXPECT_EQ(PatchPixels(s, 250, 0, 51, 1), "") << "not inside the surface";

  struct Region {
    int x, y, w, h;
  } regions[] = {{10, 20, 250, 150}, {0, 0, 1, 1}, {290, 190, 10, 10}, {40, 5, 33, 64}};
  for (const bool reversed : {false, true}) {
    std::vector<FramePatch> patches;
    for (const Region& r : regions) patches.push_back({0, r.x, r.y, r.w, r.h, PatchPixels(s, r.x, r.y, r.w, r.h)});
    if (reversed) std::reverse(patches.begin(), patches.end());
    std::string expected, stream;
    for (const FramePatch& p : patches) expected += p.pixels;
    DeflateLargeFrame(patches);  // more than a small frame's pixels
    // Deflated once only: a patch already deflated is left as it is.
    std::vector<FramePatch> again = patches;
    DeflateLargeFrame(again);
    for (size_t i = 0; i < patches.size(); ++i) EXPECT_EQ(again[i].pixels, patches[i].pixels);
    for (const FramePatch& p : patches) {
      ASSERT_TRUE(p.deflated);
      stream += p.pixels;
    }
    EXPECT_EQ(Inflate(stream + std::string("\x03\x00", 2)), expected) << (reversed ? "reversed" : "in order");
  }

  // A small frame stays plain, and the message says which patch is which.
  std::vector<FramePatch> small{{1, 3, 4, 5, 6, PatchPixels(s, 3, 4, 5, 6)}};
  DeflateLargeFrame(small);
  EXPECT_FALSE(small[0].deflated);
  const std::string message = *FrameMessage(42, false, small, 7);
  EXPECT_NE(message.find("\"patches\":[[1,3,4,5,6,120,0]]"), std::string::npos) << message.substr(4, 120);
  EXPECT_EQ(message.substr(message.size() - 120), small[0].pixels);
  cairo_surface_destroy(s);
}

// A region outside its picture, or a surface that holds no pixels, gives no
// bytes rather than a read past the picture.
TEST(FramePixels, ARegionOutsideItsPictureOrOfNoPictureGivesNothing) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
  struct Region {
    cairo_surface_t* surface;
    int x, y, w, h;
  } refused[] = {
      {nullptr, 0, 0, 1, 1},   {recording, 0, 0, 1, 1}, {image, 0, 0, 0, 1},  {image, 0, 0, 1, -1},
      {image, -1, 0, 1, 1},    {image, 0, -1, 1, 1},    {image, 1, 0, 40, 1}, {image, 0, 25, 1, 6},
  };
  for (const Region& r : refused) {
    EXPECT_EQ(PatchPixels(r.surface, r.x, r.y, r.w, r.h), "") << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_EQ(EncodePng(r.surface, r.x, r.y, r.w, r.h), "") << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // The whole picture is a PNG of its size.
  const std::string png = EncodePng(image, 0, 0, 40, 30);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x28\0\0\0\x1e", 8)) << "40 x 30";
  EXPECT_EQ(PatchPixels(image, 39, 29, 1, 1).size(), 4u);
  cairo_surface_destroy(recording);
  cairo_surface_destroy(image);
}
}  // namespace
