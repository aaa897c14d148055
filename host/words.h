// Room host/ (the root): reading the words of outside text (command lines,
// scripts, panel files, the page's messages).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The word as a decimal whole number from min to max; nothing when the word
// is empty, holds anything else (a zero byte included) or lies outside.
std::optional<long long> WholeNumber(std::string_view word, long long min, long long max);

// The same into out, which keeps its value when the word is no such number.
template <typename Int>
bool WholeNumber(std::string_view word, long long min, long long max, Int& out) {
  const std::optional<long long> v = WholeNumber(word, min, max);
  if (!v) return false;
  out = static_cast<Int>(*v);
  return true;
}

// The words of a line, split at blanks, tabs and line ends.
std::vector<std::string> Words(std::string_view line);

// ASCII letters in lower case; every other byte as it was.
std::string Lower(std::string_view text);
