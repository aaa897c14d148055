// Panel files as the simulator reads them: real files' comments, encodings
// and other modules' lines, the simulator's rule for which windows exist,
// and the warnings a designer needs.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/io/text.h"
#include "test_bed.h"

namespace {
using namespace std::string_literals;

// Gives "title:gauge" for each placed gauge, in the order the panel holds them, so one comparison
// checks which windows exist, which gauges were kept and their order.
std::vector<std::string> GaugeNames(const PanelConfig& panel) {
  std::vector<std::string> names;
  for (const PanelWindow& w : panel.windows) {
    for (const PanelGauge& g : w.gauges) names.push_back(w.title + ":" + g.name);
  }
  return names;
}

// Looks for a part of a warning, so a case can give just the beginning that matters, such as the
// file, the line and the first words.
bool Warned(const PanelConfig& panel, const std::string& text) {
  for (const std::string& w : panel.warnings) {
    if (w.find(text) != std::string::npos) return true;
  }
  return false;
}

const std::string kTitles = "[Window Titles]\nWindow00=Main\n";

// The warnings about the lines themselves: without those about a window's
// design size or the gauges a small test panel leaves out.
std::vector<std::string> LineWarnings(const PanelConfig& panel) {
  // Filters by wording: "the panel places FD but no Autopilot2" is dropped because it holds " but
  // no ". If the reader words these warnings differently, they show up here and fail cases that
  // expect none.
  std::vector<std::string> out;
  for (const std::string& w : panel.warnings) {
    if (w.find("design size") == std::string::npos && w.find(" but no ") == std::string::npos) out.push_back(w);
  }
  return out;
}

TEST(PanelFile, ReadsWhatPublishedFilesHold) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> gauges;
    std::vector<std::string> warnings;  // each found in some warning
  } cases[] = {
      {"semicolon comments, whole-line and trailing",
       ";/ ==== panel ====\n;; Added by hand\n" + kTitles +
           "[Window00] ; main\ngauge00=VARN!Baro, 1180, 10  ; standby baro\n",
       {"Main:Baro"}, {}},
      {"a UTF-8 byte-order mark, CRLF and a Ctrl-Z at the end",
       "\xEF\xBB\xBF[Window Titles]\r\nWindow00=Main\r\n[Window00]\r\ngauge00=VARN!Baro, 1, 2\r\n\x1A", {"Main:Baro"}, {}},
      {"anything in sections the host skips",
       kTitles + "[Views]\nVIEW_FORWARD_DIR 0,0,0\n=odd\ngauge00=VARN!Nonsense\n[Window00]\ngauge00=VARN!Baro,1,2\n",
       {"Main:Baro"}, {}},
      {"the module named as real files name it",
       kTitles + "[Window00]\ngauge00=..\\..\\Gauges\\VARN!Baro, 1, 2\ngauge01=Avionics\\VARN!Clock, 1, 2\n"
                 "gauge02=VARN.gau!FD, 1, 2\ngauge03=varn!SD, 1, 2\ngauge04=Varn.GAU!Radio, 1, 2\n",
       {"Main:Baro", "Main:Clock", "Main:FD", "Main:SD", "Main:Radio"}, {}},
      {"other modules' broken lines are theirs",
       kTitles + "[Window00]\ngauge29b=fs9gps, 0, 0\ngauge30=\ngauge31=OTHER!Compass\ngauge32=VARN!Baro, 1, 2\n",
       {"Main:Baro"},
       {"p.cfg:4: gauge \"fs9gps\" of module \"fs9gps\" skipped", "p.cfg:5: empty gauge line skipped",
        "p.cfg:6: gauge \"Compass\" of module \"OTHER\" skipped"}},
      {"lines that are not the host's business, in its sections",
       "stray=1\n" + kTitles + "Caption=none\n[Window00]\nvisible\ngauge=VARN!Baro, 1, 2\ngauge_old=VARN!FD, 1, 2\n"
                                "gauge00=VARN!Clock, 1, 2\n",
       {"Main:Clock"},
       {"p.cfg:1: line before the first [section] skipped", "p.cfg:4: expected a window title",
        "p.cfg:6: expected key=value", "p.cfg:7: \"gauge\" is not a gauge line",
        "p.cfg:8: \"gauge_old\" is not a gauge line"}},
      {"a repeated gauge number and a repeated window section",
       kTitles + "[Window00]\ngauge00=VARN!Baro, 1, 2\ngauge00=VARN!FD, 1, 2\n[Views]\n[Window00]\ngauge01=VARN!SD, 1, 2\n",
       {"Main:Baro", "Main:FD", "Main:SD"},
       {"p.cfg:5: gauge00 repeats the gauge number of line 4", "p.cfg:7: [Window00] repeats the section of line 3"}},
      {"nothing placed", "// only a comment\n", {}, {"p.cfg: the panel places no VARN gauge"}},
      {"an empty file", "", {}, {"p.cfg: the panel places no VARN gauge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelConfig panel = ParsePanel(c.text, "p.cfg");
    EXPECT_EQ(GaugeNames(panel), c.gauges);
    for (const std::string& w : c.warnings) EXPECT_TRUE(Warned(panel, w)) << w;
    // An empty list means that the lines must raise no warning at all, not that warnings go
    // unchecked. The front() in the message is evaluated only when the check fails, so it is not
    // called on an empty vector.
    if (c.warnings.empty()) {
      EXPECT_TRUE(LineWarnings(panel).empty()) << LineWarnings(panel).front();
    }
  }
}

TEST(PanelFile, WindowsAreThoseTheSimulatorCreates) {
  // Windows are created from 00 upwards until a title is missing. Window02 has none, so [Window02]
  // is left out for want of its own title, and [Window03] is left out although it has one. The two
  // warnings must give these different reasons.
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Main\nWindow01=Overhead\nWindow03=Pedestal\n"
      "[Window00]\ngauge00=VARN!Baro, 1, 2\n"
      "[Window01]\ngauge00=VARN!FD, 1, 2\n"
      "[Window02]\ngauge00=VARN!SD, 1, 2\n"
      "[Window03]\ngauge00=VARN!Clock, 1, 2\n",
      "p.cfg");
  EXPECT_EQ(GaugeNames(panel), (std::vector<std::string>{"Main:Baro", "Overhead:FD"}));
  EXPECT_TRUE(Warned(panel, "p.cfg:9: [Window02] is not shown: it has no title line Window02= in [Window Titles]"));
  EXPECT_TRUE(Warned(panel, "p.cfg:11: [Window03] is not shown: the simulator stops creating windows at the missing "
                            "title Window02="));
  const PanelConfig titles_only =
      ParsePanel("[Window Titles]\nWindow00=Main\nWindow02=Lost\n[Window00]\ngauge00=VARN!Baro, 1, 2\n", "q.cfg");
  EXPECT_TRUE(Warned(titles_only, "q.cfg:3: window Window02 is not shown")) << titles_only.warnings.size();
}

TEST(PanelFile, TextOfTheAnsiCodePageKeepsItsCharacters) {
  // The literals are split after \xE9 and \xB0 because a hexadecimal escape takes every hex digit
  // that follows: the "de" of "destal" or the 5 would become part of it.
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Pi\xE9" "destal \x80\n[Window00]\ngauge00=VARN!Warnings, 1, 2, 31, 65, 2\xB0" "5\n", "p.cfg");
  ASSERT_EQ(panel.windows.size(), 1u);
  // The title is converted for display: the byte E9 becomes é and 80 becomes the euro sign, as in
  // Windows-1252. The parameter text is not converted, since the gauge is to get what the file
  // holds.
  EXPECT_EQ(panel.windows[0].title, "Pi\u00E9destal \u20AC");
  EXPECT_EQ(*panel.windows[0].gauges[0].parameters, "2\xB0" "5") << "the gauge gets the file's bytes";
  EXPECT_EQ(Utf8FromAnsi("ok \u00E9"), "ok \u00E9") << "UTF-8 stays as it is";
}

TEST(PanelFile, Utf16IsRefusedWithAMessageThatSaysSo) {
  // The first text begins with the byte-order mark of little-endian UTF-16; the second has no mark
  // and must be known by its NUL bytes. The s suffix keeps those NULs, where a plain literal would
  // end at the first one.
  for (const std::string& text : {"\xFF\xFE[\0W\0"s, "[\0W\0i\0"s}) {
    try {
      ParsePanel(text, "u.cfg");
      // Reached only when ParsePanel throws nothing; without this line, a text wrongly accepted
      // would pass the test.
      ADD_FAILURE();
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), "u.cfg:1: expected ANSI or UTF-8 text, found UTF-16: save the file as ANSI or UTF-8");
    }
  }
}

TEST(TextFile, FoldersAndHugeFilesAreRefused) {
  namespace fs = std::filesystem;
  const fs::path big = fs::path(testing::TempDir()) / ("varn_big_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".cfg");
  {
    // The inner block closes the stream, so the file has its full size on disk before it is read.
    std::ofstream out(big, std::ios::binary);
    // One byte over the limit, the smallest file that has to be refused.
    out << std::string(kMaxTextFileBytes + 1, ';');
  }
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {testing::TempDir(), "is a folder; expected a panel file"},
      {big.string(), "expected a panel file of at most 8 MiB"},
#ifndef _WIN32
      {"/dev/zero", "expected a panel file of at most 8 MiB"},
#endif
  };
  // /dev/zero has no end and no useful size, so the limit has to hold while reading too; a check
  // of the size beforehand would not stop it. The messages are compared in part because the whole
  // text holds more than the part given here.
  for (const Case& c : cases) {
    try {
      ReadTextFile(c.path, "panel file");
      ADD_FAILURE() << c.path;
    } catch (const UserError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  fs::remove(big);
  // An ordinary file still reads after the refusals, from its first byte on.
  EXPECT_EQ(ReadTextFile(VARN_FIXTURES "/baro_panel.cfg", "panel file").substr(0, 2), "//");
}

TEST(Quoted, EscapesControlBytesAndShortensLongText) {
  EXPECT_EQ(Quoted("Baro"), "\"Baro\"");
  // Each control byte becomes \x and two capital hex digits, so a NUL does not end the text and an
  // escape sequence does not reach the terminal. The é below passes unchanged, since it is no
  // control byte.
  EXPECT_EQ(Quoted("a\0b\x1b[2J\n"s), "\"a\\x00b\\x1B[2J\\x0A\"");
  EXPECT_EQ(Quoted("Pi\u00E9destal"), "\"Pi\u00E9destal\"");
  // 1 << 20 is 1048576 bytes: the first 60 are shown, and the count after the closing quote is
  // that of the whole text.
  const std::string shown = Quoted(std::string(1 << 20, 'x'));
  EXPECT_EQ(shown, "\"" + std::string(60, 'x') + "\"... (1048576 bytes)");
  // The é takes bytes 60 and 61, so a cut at 60 would leave half of it. The cut moves back to 59,
  // while the count stays that of the whole text: 59 + 2 + 40 = 101.
  EXPECT_EQ(Quoted(std::string(59, 'x') + "\u00E9" + std::string(40, 'y')),
            "\"" + std::string(59, 'x') + "\"... (101 bytes)")
      << "never cut inside a character";
}
}  // namespace

namespace {
// Each way into a warning the reader gives, with the exact text a designer
// reads: the file, the line and what is wrong.
TEST(PanelFile, EachWayIntoAWarningIsSaidWithItsLine) {
  const std::string w = "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=900,900\n";  // line 5 on
  // A number is read up to the first character that does not fit: "20.5" gives 20, "0x20" gives 0
  // and an empty x gives 0, each with a warning. A size of zero or less is taken as not given, and
  // the gauge stays. A value beyond 1000000 loses the whole line, so 1000001 is already too much.
  struct Case {
    const char* what;
    std::string text;
    std::string warning;  // one of the panel's warnings, whole
  } cases[] = {
      {"text after a section's name", "[Window Titles] x\nWindow00=Main\n[Window00]\ngauge00=VARN!FD, 1, 1\n",
       "p.cfg:1: text after the section name ignored"},
      {"a title key that is no window number", "[Window Titles]\nWindow00=Main\nWindowABC=x\nWindow1234567=y\nWindow=z\n"
                                               "[Window00]\ngauge00=VARN!FD, 1, 1\n",
       "p.cfg:4: expected a window title WindowNN=; line skipped"},
      {"a key that begins with gauge and a number but holds a mark", w + "gauge1_x=VARN!FD, 1, 1\ngauge00=VARN!FD, 1, 1\n",
       "p.cfg:5: \"gauge1_x\" is not a gauge line (gaugeNN=); skipped"},
      {"an empty key", w + "=VARN!FD, 1, 1\ngauge00=VARN!FD, 1, 1\n", "p.cfg:5: expected key=value; line skipped"},
      {"the module without a gauge name", w + "gauge00=VARN\ngauge01=VARN!FD, 1, 1\n",
       "p.cfg:5: expected VARN!Gauge, x, y[, w[, h]][, parameters], found \"VARN\"; the simulator creates no gauge for "
       "this line, so it is not placed"},
      {"no x", w + "gauge00=VARN!FD\n", "p.cfg:5: no x for \"VARN!FD\": the simulator reads 0"},
      {"no y", w + "gauge00=VARN!FD, 3\n", "p.cfg:5: no y for \"VARN!FD\": the simulator reads 0"},
      {"an empty x", w + "gauge00=VARN!FD, , 3\n",
       "p.cfg:5: the x \"\" of \"VARN!FD\" is no whole number: the simulator reads 0"},
      {"a y with a fraction", w + "gauge00=VARN!FD, 3, 20.5\n",
       "p.cfg:5: the y \"20.5\" of \"VARN!FD\" is no whole number: the simulator reads 20"},
      {"a width in hexadecimal", w + "gauge00=VARN!FD, 3, 4, 0x20, 20\n",
       "p.cfg:5: the width \"0x20\" of \"VARN!FD\" is no whole number: the simulator reads 0"},
      {"a width of zero", w + "gauge00=VARN!FD, 3, 4, 0, 20\n",
       "p.cfg:5: a width of 0 for \"VARN!FD\" is taken as none: the gauge's own width"},
      {"a negative height", w + "gauge00=VARN!FD, +3, 4, 50, -20\n",
       "p.cfg:5: a height of -20 for \"VARN!FD\" is taken as none: the gauge's own proportions"},
      {"an x beyond the bound", w + "gauge00=VARN!FD, 1000001, 4\ngauge01=VARN!FD, 1, 1\n",
       "p.cfg:5: the x of \"VARN!FD\" is beyond 1000000; the simulator creates no gauge for this line, so it is not "
       "placed"},
      {"a height beyond the bound", w + "gauge00=VARN!FD, 1, 4, 5, 99999999999\ngauge01=VARN!FD, 1, 1\n",
       "p.cfg:5: the height of \"VARN!FD\" is beyond 1000000; the simulator creates no gauge for this line, so it is "
       "not placed"},
      {"a window whose title line is empty", "[Window Titles]\nWindow00=\n[Window00]\ngauge00=VARN!FD, 1, 1\n"
                                              "[Window01]\ngauge00=VARN!FD, 1, 1\ngauge01=VARN!Baro, 1, 1\n",
       "p.cfg:5: [Window01] is not shown: it has no title line Window01= in [Window Titles]; its 2 VARN gauges are not "
       "placed"},
      {"a window of no gauges past the last title", kTitles + "[Window00]\ngauge00=VARN!FD, 1, 1\n[Window05]\nx=1\n",
       "p.cfg:5: [Window05] is not shown: it has no title line Window05= in [Window Titles]"},
      {"VARN lines only in windows the simulator does not create", kTitles + "[Window01]\ngauge00=VARN!FD, 1, 1\n",
       "p.cfg: the panel places no VARN gauge"},
      {"sections that are no virtual cockpit", kTitles + "[Window00]\ngauge00=VARN!FD, 1, 1\n[Vcockpit]\ngauge00=VARN!SD, 1, 1\n"
                                                "[VcockpitX1]\ngauge00=VARN!SD, 1, 1\n[Vcockpit123456]\ngauge00=VARN!SD, 1, 1\n",
       "p.cfg: the panel places FD but no Autopilot2: Autopilot2 loads the sound library for every VARN gauge at its "
       "install and releases it at its kill, so without it every gauge is silent"},
      {"a virtual cockpit of two gauges and no texture, its section twice",
       kTitles + "[Window00]\ngauge00=VARN!FD, 1, 1\n[VCockpit01]\ngauge00=VARN!Baro, 1, 1\n[Vcockpit01]\n"
                 "gauge01=VARN!Clock, 1, 1\n[Vcockpit123456]\ngauge00=VARN!SD, 1, 1\n",
       "p.cfg:5: [VCockpit01] places 2 VARN gauges on the virtual cockpit's texture (no texture=): the simulator "
       "creates and runs them as it does a window's, and so does varn-panel, which draws the texture as the window "
       "\"VCockpit01\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PanelConfig panel = ParsePanel(c.text, "p.cfg");
    // The whole warning has to match, unlike in Warned, so any change of wording in the reader
    // shows here. Other warnings may stand beside it: most of these small panels raise several.
    EXPECT_NE(std::find(panel.warnings.begin(), panel.warnings.end(), c.warning), panel.warnings.end())
        << ::testing::PrintToString(panel.warnings);
  }
  // A width left empty is none, and a comma at the end an empty parameter text.
  const PanelConfig empty_width = ParsePanel(w + "gauge00=VARN!FD, 1, 1, , 20,\n", "p.cfg");
  // at() throws when the gauge was not placed, which fails the test instead of reading past the
  // end. The fields of the line are x 1, y 1, no width, height 20 and an empty parameter text.
  const PanelGauge& g = empty_width.windows.at(0).gauges.at(0);
  EXPECT_FALSE(g.w);
  EXPECT_EQ(g.h, 20);
  // An empty parameter text is not the same as none: an optional without a value does not equal
  // "", so this also checks that the last comma gave the gauge one.
  EXPECT_EQ(g.parameters, "");
}

TEST(PanelFile, ANulByteOrUtf16IsAMistakeOfItsLine) {
  // In the first text the literal is split after \0 because the digits that follow would be read
  // as part of the octal escape. The third begins with the big-endian byte-order mark and is
  // reported as UTF-16, although it holds NUL bytes too.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {kTitles + "[Window\0" "00]\n"s, "n.cfg:3: expected text, found a NUL byte"},
      {kTitles + "[Window00]\ngauge00=VARN!FD\0, 1, 1\n"s, "n.cfg:4: expected text, found a NUL byte"},
      {"\xFE\xFF\0[\0W"s, "n.cfg:1: expected ANSI or UTF-8 text, found UTF-16: save the file as ANSI or UTF-8"},
  };
  for (const Case& c : cases) {
    try {
      ParsePanel(c.text, "n.cfg");
      ADD_FAILURE() << c.message;
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // A NUL byte in a section the host skips is the simulator's business.
  EXPECT_EQ(GaugeNames(ParsePanel(kTitles + "[Views]\nx=\0\n[Window00]\ngauge00=VARN!FD, 1, 1"s, "n.cfg")),
            (std::vector<std::string>{"Main:FD"}));
  // Telling UTF-16 takes two bytes, so a text of one must not be read past its end. front() is
  // enough because the warning about the line comes before the one that no gauge is placed.
  EXPECT_EQ(ParsePanel("x", "n.cfg").warnings.front(), "n.cfg:1: line before the first [section] skipped")
      << "one byte is no UTF-16";
  // FF or FE alone is an ordinary ANSI character; it takes both together to make a byte-order
  // mark.
  for (const char* ansi : {"\xFFx", "\xFEx"})
    EXPECT_EQ(ParsePanel(ansi, "n.cfg").warnings.front(), "n.cfg:1: line before the first [section] skipped") << ansi;
}

// Windows that share a title are told apart by their sections; an empty
// title is the section's name.
TEST(PanelFile, WindowNamesAreTheirTitlesAndSectionsWhereTitlesRepeat) {
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Main\nWindow01=Main\nWindow02=\n[Window00]\ngauge00=VARN!FD, 1, 1\n"
      "[Window01]\ngauge00=VARN!Baro, 1, 1\n[Window02]\ngauge00=VARN!Clock, 1, 1",
      "t.cfg");
  std::vector<std::string> names;
  // The name, not the title, has to be unique. Both windows titled Main get their section added,
  // the first one as well, so neither is left as plain "Main". Window02 has a title line with
  // nothing after the sign: it is still created.
  for (const PanelWindow& w : panel.windows) names.push_back(w.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Main [Window00]", "Main [Window01]", "Window02"}));
}

// The report lists another module's lines by module, whatever case each
// line names it in, and counts those past the fifth.
TEST(PanelFile, TheReportCountsAnotherModulesLinesPastTheFifth) {
  std::string text = kTitles + "[Window00]\ngauge00=VARN!FD, 1, 1\n";
  for (int i = 1; i <= 7; ++i) text += "gauge0" + std::to_string(i) + "=" + (i % 2 ? "Other" : "OTHER") + "!X, 0, 0\n";
  text += "gauge08=Third!Y, 0, 0\n";
  const PanelConfig panel = ParsePanel(text, "r.cfg");
  const std::vector<std::string> report = PanelReport(panel, false);
  EXPECT_EQ(report.back(), "r.cfg: 1 gauge of module \"Third\" skipped (line 12): another module's gauges are its own");
  EXPECT_NE(std::find(report.begin(), report.end(),
                      "r.cfg: 7 gauges of module \"Other\" skipped (lines 5, 6, 7, 8, 9 and 2 more): another module's "
                      "gauges are its own"),
            report.end())
      << ::testing::PrintToString(report);
}
}  // namespace

namespace {
// Only well-formed UTF-8 stays as it is; anything else is read byte by byte
// as Windows-1252, as the simulator reads it.
TEST(PanelFile, TextIsUtf8OnlyWhenEverySequenceIsWhole) {
  struct Case {
    std::string text, read;
  } cases[] = {
      {"\xE2\x82\xAC 3", "\xE2\x82\xAC 3"},                      // three bytes
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // four bytes
      {"\xC3", "\xC3\x83"},                                      // cut at the end
      {"a\xE2\x82", "a\xC3\xA2\xE2\x80\x9A"},                    // cut at the end, after one more
      {"\xC3(", "\xC3\x83("},                                    // no continuation byte
      {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                      // overlong
      {"\xE0\x80\x80", "\xC3\xA0\xE2\x82\xAC\xE2\x82\xAC"},      // overlong in three
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},          // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},  // beyond Unicode
      {"\xF8!", "\xC3\xB8!"},                                    // no such first byte
  };
  // A byte that falls back becomes the UTF-8 of its Windows-1252 character. C3 gives Ã, written C3
  // 83, and 80 gives the euro sign, written E2 82 AC, so the overlong C0 80 turns into five bytes.
  // Quoted keeps a failure readable when the text is broken.
  for (const Case& c : cases) EXPECT_EQ(Utf8FromAnsi(c.text), c.read) << Quoted(c.text);
}
}  // namespace

namespace {
// The report puts what is about VARN and the windows first, in the file's
// order, those about the whole panel after them; without --quiet the
// panel's other warnings follow.
TEST(PanelFile, TheReportTellsWhatMattersFirstInTheFilesOrder) {
  const PanelConfig panel = ParsePanel(
      "[Window Titles] ;\nWindow00=Main\n[Window00] x\nsize_mm=100,100\nwindow_pos=0.95,0\ngauge00=VARN!Baro, 1, 1\n"
      "gauge01=VARN!FD, 90, 90, 20, 20\n",
      "o.cfg");
  const std::vector<std::string> quiet = PanelReport(panel, true);
  // ASSERT, not EXPECT: the lines below index the vector, so the test must stop here if it is
  // shorter.
  ASSERT_EQ(quiet.size(), 3u) << ::testing::PrintToString(quiet);
  // rfind with position 0 matches only at the very start, so this checks how the line begins and
  // leaves its end open. The place comes from window_pos: 0.95 of 1024 is 972.8, rounded to 973,
  // and 973 + 100 passes the right edge.
  EXPECT_EQ(quiet[0].rfind("o.cfg:3: [Window00] would be off the 1024 x 768 screen: 100 x 100 at 973,0", 0), 0u);
  // The window is 100 x 100 by its size_mm, and the gauge reaches from 90 to 110 both ways.
  EXPECT_EQ(quiet[1].rfind("o.cfg:7: VARN!FD at 90,90 (20 x 20) lies partly outside", 0), 0u);
  EXPECT_EQ(quiet[2].rfind("o.cfg: the panel places Baro, FD but no Autopilot2", 0), 0u);
  const std::vector<std::string> all = PanelReport(panel, false);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[3], "o.cfg:3: text after the section name ignored");
}
}  // namespace
