// Picture file names from window titles and captions in any script: letters
// kept (in lower case where that is one step), punctuation, symbols and
// broken UTF-8 parting words like a space, never a name cut inside a
// character.
#include <gtest/gtest.h>

#include <string>

#include "host/render/pictures.h"

namespace {
bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST(FileSlug, LettersOfEveryScriptStayAndTheRestPartsWords) {
  struct Case {
    std::string text, slug;
  } cases[] = {
      // Latin-1 capitals to small ones; the two signs among them part words.
      {"\u00C0\u00C9\u00DE \u00DF", "\u00E0\u00E9\u00FE-\u00DF"},
      {"2\u00D73\u00F74", "2-3-4"},
      // Greek and Cyrillic capitals, the Cyrillic ones before U+0410 too.
      {"\u0391\u0392\u03A9", "\u03B1\u03B2\u03C9"},
      {"\u0401\u0408\u040F \u0416", "\u0451\u0458\u045F-\u0436"},
      // At the ends of those ranges: the last capitals turn, the small
      // letters just past them stay.
      {"\u03AB\u03AC\u042F\u0430\u0450", "\u03CB\u03AC\u044F\u0430\u0450"},
      // Three- and four-byte letters kept whole; their punctuation parts.
      {"\u8A08\u5668\u3000\u9762\u677F", "\u8A08\u5668-\u9762\u677F"},
      {"\u8A08\u3002", "\u8A08"},
      {"a\uFF01b\uFE10c", "a-b-c"},
      {"A\u2014B\u2BFFC", "a-b-c"},
      {"\U0001D538x", "\U0001D538x"},
      // Bytes that are no UTF-8: a lone continuation, a cut sequence, an
      // overlong form, a lead byte no sequence has.
      {"a\x80" "b", "a-b"},
      {"a\xC3", "a"},
      {"a\xE2\x82", "a"},
      {"a\xC3(b", "a-b"},
      {"a\xC0\x80" "b", "a-b"},
      {"a\xF8\x88\x80\x80\x80" "b", "a-b"},
      {"\xFF\xFE", "panel"},
      {"", "panel"},
      {"--a--b--", "a-b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileSlug(c.text), c.slug) << c.text;
    EXPECT_TRUE(ValidUtf8(FileSlug(c.text))) << c.text;
  }
}

TEST(FileSlug, ALongTitleIsCutToAboutFortyEightBytesOnACharacterBoundary) {
  EXPECT_EQ(FileSlug(std::string(100, 'a')), std::string(48, 'a'));
  for (const std::string unit : {"\u00E9", "\u8A08", "\U0001D538", "a b "}) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += unit;
    const std::string slug = FileSlug(text);
    EXPECT_GE(slug.size(), 46u) << unit;
    EXPECT_LE(slug.size(), 51u) << unit;
    EXPECT_TRUE(ValidUtf8(slug)) << unit;
    EXPECT_NE(slug.back(), '-');
  }
}
}  // namespace
