// Panel files as the simulator reads them: real files' comments, encodings
// and other modules' lines, the simulator's rule for which windows exist,
// and the warnings a designer needs.
#include <filesystem>
#include <fstream>

#include "host/errors.h"
#include "host/io/panel.h"
#include "host/io/text.h"
#include "test_bed.h"

namespace {
using namespace std::string_literals;

std::vector<std::string> GaugeNames(const PanelConfig& panel) {
  std::vector<std::string> names;
  for (const PanelWindow& w : panel.windows) {
    for (const PanelGauge& g : w.gauges) names.push_back(w.title + ":" + g.name);
  }
  return names;
}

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
    if (c.warnings.empty()) {
      EXPECT_TRUE(LineWarnings(panel).empty()) << LineWarnings(panel).front();
    }
  }
}

TEST(PanelFile, WindowsAreThoseTheSimulatorCreates) {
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
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Pi\xE9" "destal \x80\n[Window00]\ngauge00=VARN!Warnings, 1, 2, 31, 65, 2\xB0" "5\n", "p.cfg");
  ASSERT_EQ(panel.windows.size(), 1u);
  EXPECT_EQ(panel.windows[0].title, "Pi\u00E9destal \u20AC");
  EXPECT_EQ(*panel.windows[0].gauges[0].parameters, "2\xB0" "5") << "the gauge gets the file's bytes";
  EXPECT_EQ(Utf8FromAnsi("ok \u00E9"), "ok \u00E9") << "UTF-8 stays as it is";
}

TEST(PanelFile, Utf16IsRefusedWithAMessageThatSaysSo) {
  for (const std::string& text : {"\xFF\xFE[\0W\0"s, "[\0W\0i\0"s}) {
    try {
      ParsePanel(text, "u.cfg");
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
    std::ofstream out(big, std::ios::binary);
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
  for (const Case& c : cases) {
    try {
      ReadTextFile(c.path, "panel file");
      ADD_FAILURE() << c.path;
    } catch (const UserError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  fs::remove(big);
  EXPECT_EQ(ReadTextFile(VARN_FIXTURES "/baro_panel.cfg", "panel file").substr(0, 2), "//");
}

TEST(Quoted, EscapesControlBytesAndShortensLongText) {
  EXPECT_EQ(Quoted("Baro"), "\"Baro\"");
  EXPECT_EQ(Quoted("a\0b\x1b[2J\n"s), "\"a\\x00b\\x1B[2J\\x0A\"");
  EXPECT_EQ(Quoted("Pi\u00E9destal"), "\"Pi\u00E9destal\"");
  const std::string shown = Quoted(std::string(1 << 20, 'x'));
  EXPECT_EQ(shown, "\"" + std::string(60, 'x') + "\"... (1048576 bytes)");
  EXPECT_EQ(Quoted(std::string(59, 'x') + "\u00E9" + std::string(40, 'y')),
            "\"" + std::string(59, 'x') + "\"... (101 bytes)")
      << "never cut inside a character";
}
}  // namespace
