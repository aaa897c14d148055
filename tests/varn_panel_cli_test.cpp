// varn-panel's command line as a user meets it: help and version on standard
// output, mistakes with one message and status 2, system failures with 1,
// warnings a user can silence, and the default flight over any panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/io/dump.h"
#include "panel_run.h"

namespace {
namespace fs = std::filesystem;

// Overlapping hits count separately, because the search resumes one character after the last hit:
// "aa" occurs twice in "aaa". An empty part would give text.size() + 1.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Help that was asked for is a success: its text goes to standard output and standard error stays
// empty. An unknown topic, as in "help fly", still gets the general usage with status 0, whereas
// "fly" as a command is a mistake with status 2.
TEST(VarnPanel, HelpGoesToStandardOutputWithStatusZero) {
  struct Case {
    const char* args;
    std::vector<const char*> shows;
  } cases[] = {
      {"--help", {"varn-panel run [--panel FILE]", "varn-panel render", "[--no-sound]", "varn-panel gauges [--module FILE] [--json]", "varn-panel events", "--version"}},
      {"-h", {"usage: varn-panel run"}},
      {"run --help", {"usage: varn-panel run [--panel FILE] [--script FILE] [--module FILE] [--no-sound] [--out DIR] [--night] [--quiet]", "--quiet"}},
      {"render -h", {"usage: varn-panel render [--panel FILE] [--script FILE] [--module FILE] [--no-sound]"}},
      {"gauges --help", {"--json"}},
      {"events --help", {"usage: varn-panel events"}},
      {"help gauges", {"usage: varn-panel gauges"}},
      {"help", {"usage: varn-panel run", "varn-panel events"}},
      {"help fly", {"usage: varn-panel run", "varn-panel events"}},
#ifndef _WIN32
      {"soak -h", {"usage: varn-panel soak [--panel FILE]", "--replay SCRIPT"}},  // the Windows host has no soak
#endif
  };
  for (const Case& c : cases) {
    const PanelRun r = RunPanel(c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
    // Each part is looked for anywhere in the output, so the text around it may change without
    // breaking the test. The whole output is printed on a mismatch.
    for (const char* part : c.shows) EXPECT_NE(r.out.find(part), std::string::npos) << c.args << ": " << part << "\n" << r.out;
  }
  const PanelRun version = RunPanel("--version");
  EXPECT_EQ(version.status, 0);
  // Trailing CR and LF are cut first, so either line ending passes. If the output held nothing
  // else, npos + 1 wraps to 0 and an empty string is compared, which fails the check without
  // throwing.
  EXPECT_EQ(version.out.substr(0, version.out.find_last_not_of("\r\n") + 1), "varn-panel " VARN_VERSION);
}

// Each row is refused with status 2. In "run --panel --quiet" and "render --screen --night" the
// word after the option is itself an option, and it must not be swallowed as the missing value.
TEST(VarnPanel, CommandLineMistakesSayWhatWasExpected) {
  const std::string folder = fs::path(testing::TempDir()).string();
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"fly", "varn-panel: unknown command \"fly\"\nusage: varn-panel run"},
      {"run --out", "varn-panel: expected a folder after --out\n"},
      {"run --panel --quiet", "varn-panel: expected a file after --panel\n"},
      {"events --json", "varn-panel: unknown option \"--json\" of events"},
      {"run --panel " + folder, folder + ": is a folder; expected a panel file\n"},
      {"run --script " + folder, folder + ": is a folder; expected a script\n"},
      {"run --screen", "varn-panel: expected WxH after --screen\n"},
      {"render --screen --night", "varn-panel: expected WxH after --screen\n"},
      {"gauges --module " + folder, folder + ": is a folder; expected a module file\n"},
      {"gauges --module " + folder + "/none.gau", folder + "/none.gau: no such module file\n"},
  };
  for (const Case& c : cases) {
    const PanelRun r = RunPanel(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // rfind with position 0 can only match at the start, so this is a starts-with test: the
    // message must come before any other output on standard error. Rows ending in a newline pin
    // their whole line, the others leave its tail open.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
  }
  // No arguments at all is a mistake too: the usage comes on standard error with status 2, not on
  // standard output with status 0 as for "help".
  const PanelRun nothing = RunPanel("");
  EXPECT_EQ(nothing.status, 2);
  EXPECT_EQ(nothing.err.rfind("usage:", 0), 0u) << nothing.err;
}

// The two runs differ in --quiet alone, so a difference between their messages comes from that
// option. The note on skipped gauges goes, while the one about Baro without Autopilot2 must stay
// in both.
TEST(VarnPanel, QuietLeavesOutThePanelWarningsButThoseAboutVarnAndWindows) {
  const std::string run = "run --panel " VARN_FIXTURES "/two_windows.cfg --script " VARN_FIXTURES "/baro_std.vps";
  const PanelRun told = RunPanel(run);
  const PanelRun quiet = RunPanel(run + " --quiet");
  ASSERT_EQ(told.status, 0) << told.err;
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  // The count and the line number are those of the fixture, so moving the OTHER gauge within
  // two_windows.cfg means changing this text as well.
  EXPECT_NE(told.err.find("two_windows.cfg: 1 gauge of module \"OTHER\" skipped (line 12)"), std::string::npos) << told.err;
  EXPECT_EQ(quiet.err.find("skipped"), std::string::npos) << quiet.err;
  for (const PanelRun* r : {&told, &quiet})
    EXPECT_NE(r->err.find("the panel places Baro but no Autopilot2"), std::string::npos) << r->err;
  EXPECT_EQ(told.out, quiet.out) << "the dumps are the same";
}

// The same script is given once by path and once as "-" with redirected input, and the two outputs
// must match exactly.
TEST(VarnPanel, AScriptComesFromStandardInputAsFromAFile) {
  const std::string panel = "run --panel " VARN_FIXTURES "/baro_panel.cfg --no-sound --script ";
  const PanelRun file = RunPanel(panel + VARN_FIXTURES "/baro_std.vps");
  const PanelRun piped = RunPanel(panel + "- <" VARN_FIXTURES "/baro_std.vps");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, file.out);
  const fs::path wrong = fs::path(testing::TempDir()) / ("varn_stdin_" + std::to_string(platform::ProcessId()) + ".vps");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next run reads it.
  std::ofstream(wrong) << "fly 3\n";
  const PanelRun bad = RunPanel(panel + "- <" + wrong.string());
  fs::remove(wrong);
  EXPECT_EQ(bad.status, 2);
  // Piped input has no path, so the message puts "standard input" where the file name would be and
  // still counts lines from 1.
  EXPECT_NE(bad.err.find("standard input:1: unknown command \"fly\""), std::string::npos) << bad.err;
}

#ifndef _WIN32
// Every write to /dev/full fails as if the disk were full. The user made no mistake here, hence
// status 1 and not 2.
TEST(VarnPanel, AVersionThatCannotBeWrittenIsAFailure) {
  const PanelRun full = RunPanel("--version >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
}
#endif

// Without --screen the size is 1024 x 768. Window03 lies off both sizes tried, so the warning
// appears in both runs and shows which size was used.
TEST(VarnPanel, TheScreenSizeIsTheUsersToState) {
  const std::string run = "run --panel " VARN_FIXTURES "/designer/panel.cfg --no-sound --script " VARN_FIXTURES "/baro_std.vps";
  const PanelRun small = RunPanel(run);
  const PanelRun wide = RunPanel(run + " --screen 1600x1200");
  ASSERT_EQ(small.status, 0) << small.err;
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_NE(small.err.find("[Window03] would be off the 1024 x 768 screen"), std::string::npos) << small.err;
  EXPECT_NE(wide.err.find("[Window03] would be off the 1600 x 1200 screen"), std::string::npos) << wide.err;
  // A value that is present but malformed gets its own message, distinct from the "expected WxH
  // after --screen" given when the value is missing.
  const PanelRun bad = RunPanel(run + " --screen big");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--screen: expected a screen size WIDTHxHEIGHT"), std::string::npos) << bad.err;
}

// With no --script the run flies the default flight, here over a panel that lacks some of the
// gauges the flight works.
TEST(VarnPanel, DefaultFlightWorksOnlyThePlacedGaugesAndSaysSoOnce) {
  const std::string out = (fs::path(testing::TempDir()) / "varn_baro_flight").string();
  const PanelRun r = RunPanel("run --panel " VARN_FIXTURES "/baro_panel.cfg --no-sound --out " + out);
  // The folder goes before the first ASSERT, which would leave the test early and strand it. The
  // checks below need only the captured output and status.
  fs::remove_all(out);
  ASSERT_EQ(r.status, 0) << r.err;
  // A count of exactly one means the missing gauges share a single message instead of getting one
  // each.
  EXPECT_EQ(Count(r.err, "default flight: the panel does not place "), 1u) << r.err;
  EXPECT_NE(r.err.find("Autopilot2"), std::string::npos) << r.err;
  // The comma matters: it looks for Baro as an entry of the list of missing gauges. A warning such
  // as "the panel places Baro but no Autopilot2" names it too, but without a comma after it.
  EXPECT_EQ(r.err.find("Baro,"), std::string::npos) << "Baro is placed: " << r.err;
  EXPECT_NE(r.out.find("== Cruise"), std::string::npos) << "the whole flight is flown";
  const PanelRun quiet = RunPanel("run --panel " VARN_FIXTURES "/baro_panel.cfg --no-sound --quiet --out " + out);
  fs::remove_all(out);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(Count(quiet.err, "default flight:"), 0u) << "--quiet leaves it out: " << quiet.err;
  EXPECT_EQ(quiet.out, r.out);
}

TEST(VarnPanel, APanelWithoutVarnGaugesIsAWarning) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's files.
  const std::string stem = (fs::path(testing::TempDir()) / ("varn_empty_" + std::to_string(platform::ProcessId()))).string();
  std::ofstream(stem + ".cfg") << "// nothing yet\n[Window Titles]\nWindow00=Main\n";
  std::ofstream(stem + ".vps") << "update 1\ndump\n";
  const PanelRun r = RunPanel("run --panel " + stem + ".cfg --script " + stem + ".vps");
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole of standard error is compared, so one further warning of any kind fails the test.
  EXPECT_EQ(r.err, stem + ".cfg: the panel places no VARN gauge\n");
  // A dump without a file name goes to standard output. The script makes only one, so the output
  // parses as a single JSON document.
  EXPECT_EQ(Json::parse(r.out)["gauges"].size(), 0u);
  fs::remove(stem + ".cfg");
  fs::remove(stem + ".vps");
}

#ifndef _WIN32
// A dump can fail on two routes, to a named file and to standard output, and both must end with
// status 1.
TEST(VarnPanel, DumpsThatCannotBeWrittenAreAFailure) {
  const fs::path script = fs::path(testing::TempDir()) / ("varn_full_" + std::to_string(platform::ProcessId()) + ".vps");
  std::ofstream(script) << "update 2\ndump /dev/full\n";
  const std::string panel = " --panel " VARN_FIXTURES "/baro_panel.cfg --script ";
  const PanelRun to_file = RunPanel("run" + panel + script.string());
  EXPECT_EQ(to_file.status, 1);
  EXPECT_NE(to_file.err.find(":2: cannot write the dump file \"/dev/full\""), std::string::npos) << to_file.err;
  const PanelRun to_stdout = RunPanel("run" + panel + VARN_FIXTURES "/baro_std.vps >/dev/full");
  EXPECT_EQ(to_stdout.status, 1);
  EXPECT_NE(to_stdout.err.find("cannot write"), std::string::npos) << to_stdout.err;
  fs::remove(script);
}
#endif

TEST(VarnPanel, GaugesListsEveryGaugeOfTheModule) {
  const PanelRun r = RunPanel("gauges --json");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json gauges = Json::parse(r.out);
  // A hard stop, since gauges[0] is read next. Adding a gauge to the module or removing one means
  // changing this number.
  ASSERT_EQ(gauges.size(), 26u);
  EXPECT_EQ(gauges[0]["name"], "Baro");
  EXPECT_EQ(gauges[0]["size_mm"]["w"], 92);
  EXPECT_EQ(gauges[0]["background"]["w"], 58);
  EXPECT_TRUE(gauges[0]["parameter"].is_null());
  EXPECT_FALSE(gauges[0]["mouse_areas"].empty());
  EXPECT_NE(std::find(gauges[0]["variables"].begin(), gauges[0]["variables"].end(), 75), gauges[0]["variables"].end());
  // E/WD is looked up by name, so its place in the list is free. It stands for the gauges that
  // take a parameter, given as a string where Baro has null.
  const auto ewd = std::find_if(gauges.begin(), gauges.end(), [](const Json& g) { return g["name"] == "E/WD"; });
  ASSERT_NE(ewd, gauges.end());
  EXPECT_TRUE((*ewd)["parameter"].is_string());
}
}  // namespace
