/*
 * Reads outside text as range-checked numbers, lower-case copies or lists of words, each function
 * working on its own copy of the input.
 */
#include "host/words.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

std::optional<long long> WholeNumber(std::string_view word, long long min, long long max) {
  if (word.empty()) return std::nullopt;
  const std::string text(word);  // strtoll reads up to a terminating zero
  // strtoll sets errno on overflow but never clears it, so an older error would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + text.size() || errno != 0 || v < min || v > max) return std::nullopt;
  return v;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // A negative char passed to tolower is undefined, hence the unsigned cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
