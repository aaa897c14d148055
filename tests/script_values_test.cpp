// Script values a user writes by hand: hexadecimal in either case, failure
// switches, link bytes; each mistake one message that names the line and
// shows the word (shortened, control bytes escaped).
#include <gtest/gtest.h>

#include <string>

#include "host/errors.h"
#include "host/io/script.h"

using namespace std::string_literals;

namespace {
// Feeds one small script at a time to the parser and compares the complaint word for word. Mistake
// turns the outcome into a string: the text of the UserError, or an empty string when the script
// parses. An exception of another type is not caught, so it fails the test instead of passing for
// a message. One test expects the empty string for each of its lines, the other an exact message
// with file name and line number.
std::string Mistake(const std::string& text) {
  try {
    ParseScript(text, "s.vps");
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(ScriptValues, WellFormedValuesAreTaken) {
  // These sit at the edges of what is taken: the largest 32-bit value, no link bytes at all, tabs
  // with a CR before the line feed, a comment right against the number, and 1e-400, which is too
  // small for a double yet no mistake, unlike 1e999.
  for (const char* line : {"set 23 0XfF\n", "set 23 0xFFFFFFFF\n", "set 23 0x0\n", "failure 1 on\n", "failure 7 off\n",
                           "link-bytes NDPassData Range aBcDeF0123\n", "link-bytes NDPassData Range \"\"\n",
                           "\tset\t23\t1\r\n", "set 23 1# a comment\n", "set 23 1e-400\n", "set 23 012\n", "set 23 \"0x10\"\n"})
    EXPECT_EQ(Mistake(line), "") << line;
}

TEST(ScriptValues, MistakesShowTheWordSafely) {
  // The shared start of the link-bytes messages; each case adds the word as it is shown. The word
  // of 100000 letters is cut to 60 and followed by its full length.
  const std::string hex = "s.vps:1: expected at most 10 bytes as pairs of hexadecimal digits, found ";
  // The text is a std::string so that it can hold a NUL byte: the s suffix on that case keeps what
  // follows the NUL, where a plain literal would end. The NUL is the ninth character of its line,
  // hence column 9.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"set 23 0x\n", "s.vps:1: expected a number, found \"0x\""},
      {"set 23 0xG1\n", "s.vps:1: expected a 32-bit hexadecimal value, found \"0xG1\""},
      {"set 23 0x-1\n", "s.vps:1: expected a 32-bit hexadecimal value, found \"0x-1\""},
      {"failure 1 maybe\n", "s.vps:1: expected on or off, found \"maybe\""},
      {"failure 0 on\n", "s.vps:1: expected a failure key, found \"0\""},
      {"link-bytes NDPassData Range 4g\n", hex + "\"4g\""},
      {"link-bytes NDPassData Range \"41\x1b[2J\"\n", hex + "\"41\\x1B[2J\""},
      {"link-bytes NDPassData Range " + std::string(100000, 'z') + "\n", hex + "\"" + std::string(60, 'z') + "\"... (100000 bytes)"},
      {"link Nowhere Range 1\n", "s.vps:1: expected a link block (NDPassData, PassData), found \"Nowhere\""},
      {"link NDPassData Mode 1\n",
       "s.vps:1: expected a field of NDPassData (NDMode, MapMode, Item, Range), found \"Mode\""},
      {"set 23 \"\"\n", "s.vps:1: expected a number, found \"\""},
      {"set 23 1e999\n", "s.vps:1: expected a number within the range of a double (about 1.8e308), found \"1e999\""},
      {"set 23 -1e999\n", "s.vps:1: expected a number within the range of a double (about 1.8e308), found \"-1e999\""},
      {"set 23 0x100000000\n", "s.vps:1: expected a 32-bit hexadecimal value, found \"0x100000000\""},
      {"set 23 0x" + std::string(20, 'F') + "\n",
       "s.vps:1: expected a 32-bit hexadecimal value, found \"0x" + std::string(20, 'F') + "\""},
      {"set 23\n", "s.vps:1: expected set TOKEN VALUE"},
      {"set 23 1 2\n", "s.vps:1: expected set TOKEN VALUE"},
      {"set 23 \"1\n", "s.vps:1: expected a closing quote"},
      {"set 23 1\0\n"s, "s.vps:1: expected text, found a NUL byte at column 9"},
      {"\nSet 23 1\n", "s.vps:2: unknown command \"Set\"; expected one of set, unset, update, click, hold, service, "
                       "model, event, sound-fail, phase, note, link, snapshot, failure, dump, place, kill, link-bytes, "
                       "thrust, pitch, bank, trim, brakes"},
  };
  // The label is cut to 80 characters, or a failure of the longest case would print all its 100000
  // letters.
  for (const Case& c : cases) EXPECT_EQ(Mistake(c.text), c.message) << c.text.substr(0, 80);
}
}  // namespace
