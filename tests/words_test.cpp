// The words of outside text: whole numbers as the scripts, the page and
// varn-link read them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/words.h"

TEST(Words, AWholeNumberIsTheWholeWordWithinItsBounds) {
  struct Case {
    std::string word;
    std::optional<long long> expected;
  } cases[] = {
      {"12", 12},
      {"-100", -100},
      {"100", 100},
      {"101", std::nullopt},   // above the bound
      {"-101", std::nullopt},  // below it
      {"", std::nullopt},
      {"12x", std::nullopt},
      {"1.5", std::nullopt},
      {std::string("1\0" "2", 3), std::nullopt},  // a zero byte inside ends no word early
      {"99999999999999999999", std::nullopt},     // beyond what the machine holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(WholeNumber(c.word, -100, 100), c.expected);
  }
  int kept = 7;
  EXPECT_FALSE(WholeNumber("x", 0, 10, kept));
  EXPECT_EQ(kept, 7) << "a word that is no number leaves the value as it was";
  uint32_t id = 0;
  EXPECT_TRUE(WholeNumber("4294967295", 0, 0xFFFFFFFFll, id));
  EXPECT_EQ(id, 0xFFFFFFFFu) << "wider than a 32-bit long";
}

TEST(Words, LowerTurnsOnlyAsciiLetters) {
  EXPECT_EQ(Lower("Stdby ALTIMETER 3"), "stdby altimeter 3");
  EXPECT_EQ(Lower("\xC9t\xC9"), "\xC9t\xC9");  // Windows-1252 bytes stay as they are
}
