// Text files from outside: panel files and scripts are read whole, up to a
// size no hand-written file reaches, and their bytes are Windows-1252 (the
// simulator's ANSI code page) unless they are valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A panel file or a script larger than this is refused.
inline constexpr size_t kMaxTextFileBytes = size_t{8} << 20;

// The whole file; throws UserError naming `path` for a folder, a file that
// cannot be opened or read, or one larger than kMaxTextFileBytes. `what`
// names the file's kind in the message ("panel file", "script").
std::string ReadTextFile(const std::string& path, const char* what);

bool IsUtf8(std::string_view text);
// UTF-8 text as it is; anything else read as Windows-1252 and converted.
std::string Utf8FromAnsi(std::string_view text);

