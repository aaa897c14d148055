// The link fields' decimal conversion, against the C library's strtol, which
// it does as the C locale would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fcu/link_block.h"

namespace {
int32_t Parsed(const std::string& text, size_t parse_at) {
  LinkFieldText copy{};
  std::memcpy(copy.text, text.data(), text.size() < kLinkFieldSize ? text.size() : kLinkFieldSize);
  const LinkFieldLayout field{"", "", 0, parse_at, parse_at};
  return ParseLinkDecimal(copy, field);
}

long Library(const std::string& text, size_t parse_at) {
  LinkFieldText copy{};
  std::memcpy(copy.text, text.data(), text.size() < kLinkFieldSize ? text.size() : kLinkFieldSize);
  return std::strtol(copy.text + parse_at, nullptr, 10);
}
}  // namespace

TEST(LinkFieldDecimal, ReadsAsTheLibrary) {
  const char* cases[] = {"Range=080",  "Range=",     "Range=x12",  "Range= \t42", "Range=-7",   "Range=+7",
                         "Range=- 7",  "Range=--7",  "Range=\v\f\r\n9", "Range=99999", "Range=0x1E", "Range=3a",
                         "Range=\x80" "5", "Range=-0"};
  for (const char* text : cases) EXPECT_EQ(Parsed(text, 6), Library(text, 6)) << '"' << text << '"';
}

// Every text of up to four characters from the characters that matter.
TEST(LinkFieldDecimal, ReadsEveryShortTextAsTheLibrary) {
  const std::string alphabet = std::string(" \t\v+-09xA\x85", 11) + std::string(1, '\0');
  const size_t n = alphabet.size();
  for (size_t code = 0; code < n * n * n * n; ++code) {
    std::string text;
    for (size_t c = code, i = 0; i < 4; ++i, c /= n) text += alphabet[c % n];
    ASSERT_EQ(Parsed("Item=" + text, 5), Library("Item=" + text, 5)) << "case " << code;
  }
}
