// A mistake a user can make in a panel file, a script or a command line:
// one message naming the file and line, and exit status 2.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

struct UserError : std::runtime_error {
  UserError(const std::string& file, int line, const std::string& what)
      : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + what
                                    : file + ": " + what) {}
};

// Outside text as a message may echo it: in double quotes, control bytes as
// \xNN (a NUL cannot cut the message, an escape sequence cannot reach the
// terminal), and a long text cut to its first 60 bytes with its length.
inline std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  static const char kHex[] = "0123456789ABCDEF";
  size_t shown = text.size() <= kShown + 20 ? text.size() : kShown;
  // Never end inside a UTF-8 sequence.
  while (shown < text.size() && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  std::string out = "\"";
  for (size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}
