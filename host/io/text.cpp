/*
 * Loads text files whole, within a size limit, and settles their encoding. Reading returns the
 * bytes unchanged; turning them into UTF-8 is a separate call, which first tests whether they
 * already are.
 */
#include "host/io/text.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/errors.h"

std::string ReadTextFile(const std::string& path, const char* what) {
  std::error_code ec;
  // The error_code form does not throw, so a missing path falls through to the open below and is
  // reported with its reason.
  if (std::filesystem::is_directory(path, ec))
    throw UserError(path, 0, std::string("is a folder; expected a ") + what);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError(path, 0, std::string("cannot open the ") + what + ": " + std::strerror(errno));
  std::string text;
  char chunk[1 << 16];
  // The last read usually comes up short and sets the fail state, so gcount keeps its bytes from
  // being dropped.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    // Tested after each chunk, so an oversized file is given up at most 64 KiB past the limit.
    if (text.size() > kMaxTextFileBytes)
      throw UserError(path, 0, std::string("expected a ") + what + " of at most " +
                                   std::to_string(kMaxTextFileBytes >> 20) + " MiB");
  }
  if (in.bad()) throw UserError(path, 0, std::string("cannot read the ") + what);
  return text;
}

// Empty text counts as valid. `n` is the number of continuation bytes the lead byte calls for, and
// `code` gathers the payload bits.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, code = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= text.size()) return false;
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // E2 82 AC gathers 0x2, then 0x82, then 0x20AC, the euro sign.
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
    static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the least value for two bytes, and is refused as overlong.
    if (code < kLeast[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The choice is made for the whole text: a single invalid sequence has every byte read as
// Windows-1252.
std::string Utf8FromAnsi(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  // 0x80..0x9F of Windows-1252; the five unused bytes keep their C1 code points.
  static const uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // From 0xA0 up, byte and code point are equal: 0xE9 stays 0xE9 and is written as C3 A9.
    const uint32_t code = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Three bytes suffice, as the table's entries all fit in 16 bits.
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}
