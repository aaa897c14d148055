/*
 * Turns the bytes of a bitmap into rows of 0xRRGGBB words. ReadBmp checks the file's size, loads
 * it whole and hands the bytes to DecodeBmp, which checks the header fields, the palette and the
 * extent of the pixel rows before it copies a pixel. Failures leave through Fail as an image that
 * holds only a message. Asking for the size alone skips the copying but none of the checks.
 */
#include "host/io/bmp.h"

#include <fstream>
#include <system_error>

namespace {
// Little-endian, with no bounds check: the caller must have made sure that the bytes from `at` on
// exist.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

BmpImage Fail(std::string why) {
  BmpImage image;
  image.error = std::move(why);
  return image;
}
}  // namespace

BmpImage DecodeBmp(const std::string& b, bool pixels) {
  // The file header (14 bytes), then the information header: 40 bytes or a
  // later, longer form that begins with the same fields.
  if (b.size() < 14 + 40 || b[0] != 'B' || b[1] != 'M') return Fail("not a Windows bitmap (no BM header)");
  const uint32_t data_at = U32(b, 10);
  const uint32_t info_size = U32(b, 14);
  // The subtraction cannot wrap, since at least 54 bytes are known to be there.
  if (info_size < 40 || info_size > b.size() - 14) return Fail("an information header this reader does not know");
  const auto width = static_cast<int32_t>(U32(b, 18));
  const auto raw_height = static_cast<int32_t>(U32(b, 22));
  const uint32_t bits = U16(b, 28);
  const uint32_t compression = U32(b, 30);
  // INT32_MIN is refused because negating it below would overflow.
  if (width <= 0 || raw_height == 0 || raw_height == INT32_MIN) return Fail("an empty or malformed picture size");
  const bool top_down = raw_height < 0;
  const int32_t height = top_down ? -raw_height : raw_height;
  if (width > kMostBmpSide || height > kMostBmpSide)
    return Fail("larger than " + std::to_string(kMostBmpSide) + " pixels a side");
  if (bits != 8 && bits != 24) return Fail(std::to_string(bits) + " bits a pixel (8 or 24 are read)");
  if (compression != 0) return Fail("compressed (only uncompressed bitmaps are read)");
  // The palette of an 8-bit picture: blue, green, red, unused; 256 entries
  // unless the header says fewer.
  uint32_t colours = bits == 8 ? U32(b, 46) : 0;
  // Zero means a full palette. The cap at 256 matches what a one-byte index can reach.
  if (bits == 8 && (colours == 0 || colours > 256)) colours = 256;
  const uint64_t palette_at = 14 + uint64_t{info_size};
  if (palette_at + uint64_t{colours} * 4 > b.size()) return Fail("its palette runs past the end of the file");
  // Bits rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16
  // bytes, the last one padding.
  const uint64_t row_bytes = ((uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32) * 4;
  // Summed in 64 bits, so that a huge data_at cannot wrap round and pass the check below.
  const uint64_t needed = uint64_t{data_at} + row_bytes * static_cast<uint32_t>(height);
  if (data_at < palette_at + uint64_t{colours} * 4 || needed > b.size())
    return Fail("its pixels run past the end of the file");
  BmpImage image;
  image.width = width;
  image.height = height;
  if (!pixels) return image;
  image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    // In a bottom-up file of height 3, row 0 goes to y 2.
    const int32_t y = top_down ? row : height - 1 - row;
    const size_t from = data_at + static_cast<size_t>(row_bytes) * static_cast<size_t>(row);
    uint32_t* out = &image.rgb[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int32_t x = 0; x < width; ++x) {
      // The offset of a 24-bit pixel; an 8-bit one replaces it with that of its palette entry.
      size_t at = from + static_cast<size_t>(x) * 3;
      if (bits == 8) {
        const auto index = static_cast<unsigned char>(b[from + static_cast<size_t>(x)]);
        // An index beyond a short palette is black, as no colour was given.
        if (index >= colours) {
          out[x] = 0;
          continue;
        }
        at = static_cast<size_t>(palette_at) + size_t{index} * 4;
      }
      const auto blue = static_cast<unsigned char>(b[at]), green = static_cast<unsigned char>(b[at + 1]),
                 red = static_cast<unsigned char>(b[at + 2]);
      out[x] = uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
    }
  }
  return image;
}

BmpImage ReadBmp(const std::filesystem::path& path, bool pixels) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return Fail("not a file");
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("cannot be read");
  if (size > kMostBmpBytes) return Fail("larger than " + std::to_string(kMostBmpBytes >> 20) + " MiB");
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A read that comes up short, as when the file shrank after it was measured, also fails here.
  if (!in) return Fail("cannot be read");
  return DecodeBmp(bytes, pixels);
}
