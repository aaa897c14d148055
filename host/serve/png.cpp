/*
 * Copies a rectangle of a cairo image into a PNG in memory, row by row, with libpng handing its
 * output to a callback that appends to a string. A rectangle outside the surface, a surface that
 * is not an image and an error raised by libpng all give an empty string, so half-written output
 * does not reach the caller.
 */
#include "host/serve/png.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
// There is nothing to flush in memory, but with a null callback libpng would use its own, which
// takes the I/O pointer for a FILE.
void Flush(png_structp) {}
}  // namespace

std::string EncodePng(cairo_surface_t* surface, int x, int y, int w, int h) {
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  cairo_surface_flush(surface);
  const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  // Subtracting avoids an overflow of x + w: with sw 100, x 96 and w 32, 96 > 68 and the rectangle
  // is refused.
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > sw - w || y > sh - h) return {};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);

  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // Kept outside the jump buffer's reach: libpng reports errors by longjmp.
  std::vector<png_byte> row(static_cast<size_t>(w) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int r = 0; r < h; ++r) {
    // Rows lie stride bytes apart, which can be more than the width times 4.
    const unsigned char* line = data + static_cast<size_t>(y + r) * static_cast<size_t>(stride);
    for (int c = 0; c < w; ++c) {
      uint32_t pixel;
      // A cairo pixel is a 32-bit word in the machine's own byte order, so shifting finds the
      // channels on any machine: 0x00336699 gives 33, 66, 99.
      std::memcpy(&pixel, line + static_cast<size_t>(x + c) * 4, sizeof pixel);
      row[static_cast<size_t>(c) * 3] = static_cast<png_byte>(pixel >> 16);
      row[static_cast<size_t>(c) * 3 + 1] = static_cast<png_byte>(pixel >> 8);
      row[static_cast<size_t>(c) * 3 + 2] = static_cast<png_byte>(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
