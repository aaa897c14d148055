// Panel backgrounds: the Windows bitmaps (.bmp) a panel's folder holds, read
// as the simulator reads them: uncompressed, 8 bits a pixel through a
// palette or 24 bits a pixel (blue, green, red), rows bottom-up (or top-down
// for a negative height), each row padded to four bytes.
//
// The file comes from outside: its size is bounded, every header field is
// checked against the file before a pixel is read, and a file this reader
// cannot read is a message, never a crash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Files larger than this are not read; a side longer than kMostBmpSide is
// refused (it could not be drawn).
inline constexpr uintmax_t kMostBmpBytes = uintmax_t{64} << 20;
inline constexpr int kMostBmpSide = 8192;

struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row from the top; empty when only the size was read
  std::string error;          // why the file could not be read; empty when it was
  explicit operator bool() const { return error.empty(); }
};

// A bitmap's bytes; `pixels` false reads the size alone.
BmpImage DecodeBmp(const std::string& bytes, bool pixels = true);
BmpImage ReadBmp(const std::filesystem::path& path, bool pixels = true);
