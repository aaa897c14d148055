// Windows bitmaps for tests: 24 bits a pixel, or 8 through a palette, with
// the rows bottom-up as most files have them (or top-down).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

inline void PutLe(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// pixel(x, y) gives 0xRRGGBB (24 bits) or a palette index (8 bits).
inline std::string BmpBytes(int w, int h, int bits, const std::function<uint32_t(int, int)>& pixel,
                            const std::vector<uint32_t>& palette = {}, bool top_down = false) {
  const uint32_t row = ((static_cast<uint32_t>(w) * bits + 31) / 32) * 4;
  const uint32_t colours = bits == 8 ? static_cast<uint32_t>(palette.size()) : 0;
  const uint32_t data_at = 14 + 40 + colours * 4;
  std::string b = "BM";
  PutLe(b, data_at + row * static_cast<uint32_t>(h), 4);
  PutLe(b, 0, 4);
  PutLe(b, data_at, 4);
  PutLe(b, 40, 4);
  PutLe(b, static_cast<uint32_t>(w), 4);
  PutLe(b, static_cast<uint32_t>(top_down ? -h : h), 4);
  PutLe(b, 1, 2);
  PutLe(b, static_cast<uint32_t>(bits), 2);
  PutLe(b, 0, 4);
  PutLe(b, row * static_cast<uint32_t>(h), 4);
  PutLe(b, 2835, 4);
  PutLe(b, 2835, 4);
  PutLe(b, colours, 4);
  PutLe(b, 0, 4);
  for (uint32_t c : palette) {  // blue, green, red, unused
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>((c >> 8) & 0xFF);
    b += static_cast<char>((c >> 16) & 0xFF);
    b += '\0';
  }
  for (int r = 0; r < h; ++r) {
    const int y = top_down ? r : h - 1 - r;
    std::string line;
    for (int x = 0; x < w; ++x) {
      const uint32_t v = pixel(x, y);
      if (bits == 8) {
        line += static_cast<char>(v & 0xFF);
      } else {
        line += static_cast<char>(v & 0xFF);          // blue
        line += static_cast<char>((v >> 8) & 0xFF);   // green
        line += static_cast<char>((v >> 16) & 0xFF);  // red
      }
    }
    line.resize(row, '\0');
    b += line;
  }
  return b;
}

inline void WriteBmp(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
