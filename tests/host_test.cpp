// The host: panel files, the script runner and its dump, the mouse router and
// varn-panel's handling of user mistakes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "default_flight_account.h"
#include "host/io/dump.h"
#include "host/errors.h"
#include "host/io/account.h"
#include "host/io/panel.h"
#include "host/platform.h"
#include "host/io/script.h"
#include "panel_run.h"
#include "test_bed.h"

namespace {
using namespace std::string_literals;

// ---- panel files ----------------------------------------------------------

TEST(PanelFile, ReadsWindowsGaugesAndParameters) {
  PanelConfig panel = ReadPanelFile(VARN_FIXTURES "/two_windows.cfg");
  ASSERT_EQ(panel.windows.size(), 2u);
  EXPECT_EQ(panel.windows[0].title, "Glareshield");
  EXPECT_EQ(panel.windows[0].keys["size_mm"], "1024,200");
  ASSERT_EQ(panel.windows[0].gauges.size(), 2u);
  const PanelGauge& first = panel.windows[0].gauges[0];
  EXPECT_EQ(first.name, "Baro");
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(*first.w, 92);
  EXPECT_EQ(*first.h, 107);
  EXPECT_FALSE(first.parameters);
  EXPECT_FALSE(panel.windows[0].gauges[1].w);
  const PanelGauge& last = panel.windows[1].gauges[0];
  EXPECT_EQ(*last.parameters, "some, text");
  ASSERT_EQ(panel.warnings.size(), 2u) << "the other module's line and the missing sound owner";
  EXPECT_NE(panel.warnings[0].find("two_windows.cfg:12"), std::string::npos);
  EXPECT_NE(panel.warnings[0].find("Compass"), std::string::npos);
  EXPECT_NE(panel.warnings[1].find("but no Autopilot2"), std::string::npos) << panel.warnings[1];
}

TEST(PanelFile, MistakesNameTheLineAndWhatWasExpected) {
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"[Window00\n", "bad.cfg:1: expected a section name"},
      {"[Window00]\ngauge00=VARN!Baro\0, 1, 2\n"s, "bad.cfg:2: expected text, found a NUL byte"},
      // Nothing of the panel's VARN lines can be placed: that is no panel.
      {"[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=VARN!, 1, 2\ngauge01=..\\Gauges\\VARN.gau, 1, 2\n",
       "bad.cfg: none of its 2 VARN lines can be placed; the first: bad.cfg:4: expected VARN!Gauge"},
  };
  for (const Case& c : cases) {
    try {
      ParsePanel(c.text, "bad.cfg");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// A broken VARN line is the designer's to mend, not the end of the panel:
// the simulator reads what it can of it, and the warning says what.
TEST(PanelFile, BrokenVarnLinesAreWarningsSayingWhatTheSimulatorDoes) {
  struct Case {
    const char* line;
    std::optional<std::array<int, 4>> placed;  // x, y, w, h (0: none); none: not placed
    const char* warning;
  } cases[] = {
      {"VARN!Baro, 1", std::array<int, 4>{1, 0, 0, 0}, "no y for \"VARN!Baro\": the simulator reads 0"},
      {"VARN!Baro, 20.5, 3", std::array<int, 4>{20, 3, 0, 0}, "the x \"20.5\" of \"VARN!Baro\" is no whole number: the simulator reads 20"},
      {"VARN!Baro, 0x20, 3", std::array<int, 4>{0, 3, 0, 0}, "the x \"0x20\" of \"VARN!Baro\" is no whole number: the simulator reads 0"},
      {"VARN!Baro, a, 2", std::array<int, 4>{0, 2, 0, 0}, "the x \"a\" of \"VARN!Baro\" is no whole number: the simulator reads 0"},
      {"VARN!Baro, 1, 2, -5", std::array<int, 4>{1, 2, 0, 0}, "a width of -5 for \"VARN!Baro\" is taken as none: the gauge's own width"},
      {"VARN!Baro, 1, 2, 5, 0", std::array<int, 4>{1, 2, 5, 0}, "a height of 0 for \"VARN!Baro\" is taken as none"},
      {"VARN!Baro, 1, 2, 20.5, 30", std::array<int, 4>{1, 2, 20, 30}, "the width \"20.5\" of \"VARN!Baro\" is no whole number: the simulator reads 20"},
      {"VARN!Baro, 99999999, 2", std::nullopt, "the x of \"VARN!Baro\" is beyond 1000000; the simulator creates no gauge"},
      {"VARN!, 1, 2", std::nullopt, "expected VARN!Gauge, x, y[, w[, h]][, parameters], found \"VARN!\"; the simulator creates no gauge for this line, so it is not placed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PanelConfig panel = ParsePanel(
        "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\ngauge00=" + std::string(c.line) + "\ngauge01=VARN!FD, 5, 5\n", "b.cfg");
    ASSERT_EQ(panel.windows.size(), 1u);
    const std::vector<PanelGauge>& g = panel.windows[0].gauges;
    ASSERT_EQ(g.size(), c.placed ? 2u : 1u) << "the other line is placed whatever this one holds";
    if (c.placed) {
      const auto [x, y, w, h] = *c.placed;
      EXPECT_EQ(g[0].x, x);
      EXPECT_EQ(g[0].y, y);
      EXPECT_EQ(g[0].w.value_or(0), w);
      EXPECT_EQ(g[0].h.value_or(0), h);
    }
    const auto note = std::find_if(panel.notes.begin(), panel.notes.end(),
                                   [&](const PanelWarning& n) { return n.text.find(c.warning) != std::string::npos; });
    ASSERT_NE(note, panel.notes.end()) << panel.warnings.front();
    EXPECT_EQ(note->about, WarningAbout::Varn);
    EXPECT_EQ(note->text.rfind("b.cfg:5: ", 0), 0u) << note->text;
    // Shown also under --quiet.
    const std::vector<std::string> quiet = PanelReport(panel, true);
    EXPECT_NE(std::find(quiet.begin(), quiet.end(), note->text), quiet.end());
  }
}

TEST(PanelFile, UnknownGaugeOfTheModuleNamesTheNearestAndEveryGauge) {
  TestBed bed;
  PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=OTHER!Compass, 1, 2\ngauge01=VARN!Barometer, 1, 2\n", "p.cfg");
  try {
    bed.host.PlacePanel(panel);
    ADD_FAILURE();
  } catch (const UserError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("p.cfg:5: the module has no gauge named \"Barometer\"; did you mean \"Baro\"?", 0), 0u)
        << message;
    EXPECT_NE(message.find("The gauges are: Baro, Autopilot2, FCU,"), std::string::npos) << message;
    EXPECT_NE(message.find(", Throttle"), std::string::npos) << message;
  }
  EXPECT_TRUE(bed.host.placements().empty()) << "nothing placed from a bad panel";
  // Three kinds of near miss: a name that differs only in case, one that lacks a word of the real
  // name, and one that resembles nothing. The last gives an empty list rather than the least bad
  // guess.
  EXPECT_EQ(NearestNames("stdby altimeter", {"Airspeed", "Stdby Altimeter"}), std::vector<std::string>{"Stdby Altimeter"});
  EXPECT_EQ(NearestNames("Altimeter", {"Airspeed", "Stdby Altimeter"}), std::vector<std::string>{"Stdby Altimeter"});
  EXPECT_TRUE(NearestNames("Xyzzy", {"Baro", "FCU"}).empty());
}

// Placements form one flat list across the windows: the two gauges of the first window come before
// the one of the second.
TEST(PanelFile, PlacementsKeepPanelOrderAndTheirParameterTexts) {
  TestBed bed;
  bed.host.PlacePanel(ReadPanelFile(VARN_FIXTURES "/two_windows.cfg"));
  auto& p = bed.host.placements();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]->window, "Glareshield");
  EXPECT_EQ(p[1]->x, 300);
  EXPECT_EQ(p[1]->w, 92) << "default width: the gauge's own";
  EXPECT_EQ(p[2]->window, "Pedestal");
  EXPECT_STREQ(p[2]->header.parameters, "some, text");
  // A gauge without a parameter text gets a null pointer, not an empty string, and the module can
  // tell the two apart.
  EXPECT_EQ(p[0]->header.parameters, nullptr);
}

// ---- scripts ----------------------------------------------------------------

TEST(Script, MistakesNameTheLineAndWhatWasExpected) {
  struct Case {
    // Lines and columns count from 1. In "update 3" followed by a NUL, the word takes columns 1 to
    // 6, the space 7 and the digit 8, so the NUL is reported at column 9.
    std::string text;
    const char* message;
  } cases[] = {
      {"update\nfly 3\n", "s.vps:2: unknown command \"fly\""},
      {"set 74\n", "s.vps:1: expected set TOKEN VALUE"},
      {"set 74 high\n", "s.vps:1: expected a number, found \"high\""},
      {"set -4 1\n", "s.vps:1: expected a variable token"},
      {"set 23 0x123456789\n", "s.vps:1: expected a 32-bit hexadecimal value"},
      {"update 1.5\n", "s.vps:1: expected a number of cycles"},
      {"click Baro 3\n", "s.vps:1: expected click GAUGE X Y"},
      {"click \"Page Keys 3 4\n", "s.vps:1: expected a closing quote"},
      {"model flaps 3\n", "s.vps:1: expected a model setting"},
      {"place Baro 10\n", "s.vps:1: expected place GAUGE X Y [\"PARAMETERS\"]"},
      {"kill Baro first\n", "s.vps:1: expected a placement number"},
      {"link-bytes NDPassData Range 5A5\n", "s.vps:1: expected at most 10 bytes as pairs of hexadecimal digits"},
      {"link-bytes NDPassData Range 0102030405060708090A0B\n", "s.vps:1: expected at most 10 bytes"},
      {"link-bytes NDPassData Speed 00\n", "s.vps:1: expected a field of NDPassData"},
      {"update 3\0garbage\n"s, "s.vps:1: expected text, found a NUL byte at column 9"},
      {"set 74 1e999\n", "s.vps:1: expected a number within the range of a double"},
      {"model ias -1e400\n", "s.vps:1: expected a number within the range of a double"},
      {"set 74 3x\n", "s.vps:1: expected a number, found \"3x\""},
      {"fly\x1b[2J\n", "s.vps:1: unknown command \"fly\\x1B[2J\""},
      {"set " + std::string(1 << 20, '9') + " 1\n", "s.vps:1: expected a variable token, found \"999"},
  };
  // Numbers are refused rather than clamped: 1e999 does not fit a double, and 0x123456789 has nine
  // digits where 32 bits hold eight. An escape character in an unknown word is quoted as \x1B, so
  // the message does not pass it on to the terminal.
  for (const Case& c : cases) {
    try {
      ParseScript(c.text, "s.vps");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const UserError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      // The last case is a word of 1048576 nines, which would fill the message if it were quoted
      // whole.
      EXPECT_LT(std::string(e.what()).size(), 400u) << "a long word is shortened";
    }
  }
}

TEST(Script, AClickOnAGaugeNotPlacedIsAnError) {
  TestBed bed;
  bed.Place("Baro");
  std::ostringstream out;
  try {
    RunScript(bed.host, ParseScript("update 2\nclick \"Page Keys\" 1 1\n", "s.vps"), out, nullptr);
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()), "s.vps:2: expected a placed gauge, found \"Page Keys\"");
  }
  EXPECT_EQ(bed.host.cycle(), 0) << "checked before anything runs";
}

// Copies placed and killed while the panel runs, as a pop-up window opens and
// closes: the autopilot panel's sound table lasts until its last copy goes.
TEST(Script, PlacesAndKillsCopiesWhileThePanelRuns) {
  TestBed bed;
  bed.Place("Baro");
  std::ostringstream out;
  // Autopilot2 is not placed when the script starts, yet clicking it is allowed, because the check
  // takes the script's own place and kill lines into account. The first click on Baro comes when
  // one of the two autopilot copies is gone and the other remains, the second when both are gone.
  // Only the first is heard, hence the count of 1.
  RunScript(bed.host,
            ParseScript("place Autopilot2 10 20\nclick Autopilot2 -1 -1\nplace Autopilot2 0 0\nkill Autopilot2 0\n"
                        "click Baro 30 50\nkill Autopilot2\nclick Baro 30 50\nupdate\n",
                        "s"),
            out, nullptr);
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1) << "heard while a copy held the sound table";
  ASSERT_EQ(bed.host.placements().size(), 1u);
  EXPECT_EQ(bed.host.placements()[0]->name, "Baro");

  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"kill Baro 1\n", "s.vps:1: expected a placed gauge, found \"Baro\""},
      {"place Nothing 0 0\n", "s.vps:1: expected a gauge of the module, found \"Nothing\""},
  };
  // These run on the bed that the script above left behind, with a single Baro. Placement numbers
  // start at 0, so "kill Baro 1" asks for a second copy that is not there.
  for (const Case& c : cases) {
    try {
      RunScript(bed.host, ParseScript(c.text, "s.vps"), out, nullptr);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const UserError& e) {
      // The whole message is compared here, not only its start.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Step carries a script out one cycle at a time exactly as Execute carries
// out its commands whole: the same events in the same cycles, the same
// dumps; a held rectangle repeats in the cycles of its hold, the caller's
// work comes just before each cycle; a looping script goes round, one
// without a cycle in it ends; a watcher can end the script.
TEST(Script, StepRunsTheScriptOneCycleAtATimeAsExecuteDoes) {
  const Script script = ParseScript(
      "set 74 5000\nupdate 2\nhold Baro 5 50 7\nclick Baro 50 50\nupdate 0\nhold Baro 30 10 2\ndump\n"
      "hold Baro 5 50 0\nupdate\ndump\n",
      "s");
  auto events = [](Host& h) {
    std::vector<std::pair<int64_t, uint32_t>> list;
    for (uint64_t i = h.events.first_index(); i < h.events.end_index(); ++i) list.emplace_back(h.events.at(i).cycle, h.events.at(i).id);
    return list;
  };
  TestBed whole(false), stepped(false);
  whole.Place("Baro");
  stepped.Place("Baro");
  // Cursors that stay at the start: the dumps drop nothing of the logs.
  const auto whole_log = whole.host.OpenLogCursor(true), stepped_log = stepped.host.OpenLogCursor(true);
  std::ostringstream whole_dumps, stepped_dumps;
  {
    ScriptRunner runner(whole.host, whole_dumps, nullptr);
    for (const ScriptCommand& c : script.commands) runner.Execute(c, script.file);
  }
  ScriptRunner runner(stepped.host, stepped_dumps, nullptr);
  runner.Start(script);
  std::vector<int64_t> before;  // the cycle before each the caller's work came
  while (runner.Step([&] { before.push_back(stepped.host.cycle()); })) {
    EXPECT_EQ(stepped.host.cycle(), static_cast<int64_t>(before.size())) << "one cycle a step";
  }
  EXPECT_EQ(before, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(runner.line(), 10);
  EXPECT_FALSE(runner.Step()) << "it stays ended";
  EXPECT_EQ(stepped.host.cycle(), whole.host.cycle());
  EXPECT_EQ(events(stepped.host), events(whole.host));
  EXPECT_EQ(stepped.EventCount(events::kBaroSettingDown), 4) << "the press and cycles 3 and 6 of the hold; a hold of 0 presses";
  EXPECT_EQ(stepped_dumps.str(), whole_dumps.str());

  // Round and round; a loop without a cycle in it ends at once.
  TestBed bed(false);
  bed.Place("Baro");
  std::ostringstream out;
  const Script looping = ParseScript("phase \"one\"\nupdate 2\n", "loop");
  ScriptRunner looper(bed.host, out, nullptr);
  looper.Start(looping, true);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(looper.Step());
  EXPECT_EQ(bed.host.cycle(), 5);
  EXPECT_EQ(looper.phase(), "one");
  const Script idle = ParseScript("set 74 1\nupdate 0\nhold Baro 5 50 0\n", "idle");
  looper.Start(idle, true);
  EXPECT_FALSE(looper.Step());
  EXPECT_EQ(bed.host.cycle(), 5);

  // A watcher that says stop after the first cycle-taking command.
  ScriptHooks hooks;
  std::vector<std::string> heard;
  hooks.before_command = [&](const ScriptCommand& c) { heard.push_back("before " + c.verb); };
  hooks.after_command = [&](const ScriptCommand& c) {
    heard.push_back("after " + c.verb);
    return c.verb != "update";
  };
  ScriptRunner watched(bed.host, out, nullptr, &hooks);
  const Script three = ParseScript("set 74 1\nupdate 2\nupdate 9\n", "three");
  watched.Start(three);
  while (watched.Step()) {
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"before set", "after set", "before update", "after update"}));
  EXPECT_EQ(watched.line(), 2);
  EXPECT_EQ(bed.host.cycle(), 7);
}

// What only a run can check: a copy of a gauge the panel does not place yet
// goes to the main window; the failure keys go to whoever draws; a command
// handed over without the parser is checked too; a watcher can stop the
// script at a command that takes no cycle.
TEST(Script, ARunCarriesOutWhatTheParserCannotCheck) {
  TestBed bed(false);
  std::ostringstream out;
  std::vector<std::pair<uint32_t, bool>> keys;
  ScriptHooks hooks;
  hooks.failure = [&](uint32_t key, bool on) { keys.emplace_back(key, on); };
  RunScript(bed.host, ParseScript("place Clock 5 6\nfailure 20 on\nfailure 21 off\n", "s"), out, nullptr, &hooks);
  ASSERT_EQ(bed.host.placements().size(), 1u);
  EXPECT_EQ(bed.host.placements()[0]->window, "Main");
  EXPECT_EQ(bed.host.placements()[0]->window_id, "Main");
  EXPECT_EQ(bed.host.placements()[0]->x, 5);
  EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, bool>>{{20, true}, {21, false}}));

  ScriptRunner runner(bed.host, out, nullptr);
  EXPECT_FALSE(runner.Step()) << "no script started";
  try {
    runner.Execute(ScriptCommand{"fly", {}, 3}, "api");
    ADD_FAILURE();
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("api:3: unknown command \"fly\"; expected one of set, unset, update,", 0), 0u)
        << e.what();
  }

  hooks.after_command = [](const ScriptCommand& c) { return c.verb != "set"; };
  ScriptRunner watched(bed.host, out, nullptr, &hooks);
  const Script script = ParseScript("update\nset 74 1\nupdate 5\n", "w");
  watched.Start(script);
  int steps = 0;
  while (watched.Step()) ++steps;
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(watched.line(), 2);
  EXPECT_EQ(bed.host.cycle(), 1) << "the update after the stop never ran";

  // A looping script of a bare update, or of a hold, goes round.
  for (const char* text : {"update\n", "hold Clock 1 1 2\n"}) {
    const Script looping = ParseScript(text, "loop");
    ScriptRunner looper(bed.host, out, nullptr);
    looper.Start(looping, true);
    const int64_t from = bed.host.cycle();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(looper.Step()) << text;
    EXPECT_EQ(bed.host.cycle(), from + 3) << text;
  }
}

// A hold ends with its placement: killed while the hold runs (by a command
// from elsewhere, as the cockpit's API does between two cycles), the
// rectangle fires no more, and the hold's cycles still run.
TEST(Script, AHoldEndsWithItsPlacement) {
  TestBed bed(false);
  bed.Place("Baro");
  bed.Place("Clock");
  const auto log = bed.host.OpenLogCursor(true);
  std::ostringstream out;
  const Script held = ParseScript("set 74 5000\nhold Baro 5 50 9\n", "held");
  ScriptRunner runner(bed.host, out, nullptr), api(bed.host, out, nullptr);
  runner.Start(held);
  ASSERT_TRUE(runner.Step());
  EXPECT_EQ(bed.EventCount(events::kBaroSettingDown), 1) << "the press";
  api.Execute(*ParseScriptLine("kill Baro", "api", 1), "api");
  int steps = 1;
  while (runner.Step()) ++steps;
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(bed.EventCount(events::kBaroSettingDown), 1) << "no repeat once the Baro is gone";
}

TEST(Script, SetPinsAgainstTheModelUntilUnset) {
  TestBed bed;
  bed.Place("Baro");
  std::ostringstream out;
  // Token 74 is pinned for three updates. The update after "unset" lets the model write its own
  // altitude again. Token 23 is never unset, so it still holds its value at the end.
  RunScript(bed.host, ParseScript("set 74 15000\nupdate 3\nset 23 0x1234\nunset 74\nupdate\n", "s"), out,
            nullptr);
  EXPECT_NEAR(bed.Get(tokens::kIndicatedAltitude), 0.0, 1e-9) << "back with the model: on the ground at sea level";
  // The script's hexadecimal value is stored as an integer, so it is read back with StoredInt and
  // not as a floating-point number.
  EXPECT_EQ(StoredInt(bed.Get(tokens::kComActive)), 0x1234);
}

// The aircraft line takes the room a value needs: 1e300 ft is 301 digits,
// and the line still ends where it should.
TEST(Account, TheAircraftLineIsWholeWhateverTheValues) {
  TestBed bed(false);
  bed.Place("Baro");
  std::ostringstream text;
  Account account(text);
  account.BeginPhase(bed.host, "huge");
  // Pinned after the phase has begun, so that EndPhase meets the huge values when it writes the
  // line.
  bed.host.sim().vars.Pin(tokens::kIndicatedAltitude, 1e300);
  bed.host.sim().vars.Pin(tokens::kIndicatedAirspeed, -1e300);
  account.EndPhase(bed.host);
  const std::string all = text.str();
  const size_t start = all.find("  aircraft: ");
  ASSERT_NE(start, std::string::npos) << all;
  const std::string line = all.substr(start, all.find('\n', start) - start);
  // Two values of 301 digits each make 602 characters before any other text, so a line cut off by
  // a fixed buffer of a few hundred bytes would fail here.
  EXPECT_GT(line.size(), 600u);
  // The expected ending is 17 characters long. Change both together.
  EXPECT_EQ(line.substr(line.size() - 17), "kt, on the ground") << line;
}

TEST(Script, DumpCarriesTheContract) {
  TestBed bed;
  bed.Place("Baro");
  std::ostringstream out;
  RunScript(bed.host, ParseScript("set 74 15000\nclick Baro 30 50\nupdate 2\ndump\nupdate\ndump\n", "s"), out,
            nullptr);
  std::istringstream lines(out.str());
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  const Json a = Json::parse(first);
  EXPECT_EQ(a["cycle"], 2);
  ASSERT_EQ(a["gauges"].size(), 1u);
  const Json& g = a["gauges"][0];
  EXPECT_EQ(g["name"], "Baro");
  EXPECT_TRUE(g["param"].is_null());
  ASSERT_EQ(g["elements"].size(), 4u);
  const Json& background = g["elements"][DumpOrder("Baro", "background")];
  EXPECT_EQ(background["kind"], "StaticImage");
  EXPECT_EQ(background["bitmap"], 0x1000);
  const Json& window = g["elements"][DumpOrder("Baro", "window")];
  EXPECT_EQ(window["order"], DumpOrder("Baro", "window"));
  EXPECT_EQ(window["text"], " Std ");
  EXPECT_EQ(window["colour"], "#FF8732");
  EXPECT_EQ(window["value"], 1013.2);
  EXPECT_FALSE(window.contains("bitmap"));
  EXPECT_EQ(g["elements"][DumpOrder("Baro", "unit selector")]["picture"], 0);
  EXPECT_EQ(g["elements"][DumpOrder("Baro", "knob cap")]["kind"], "Needle");
  EXPECT_EQ(a["events"].size(), 2u);
  EXPECT_EQ(a["events"][0], (Json{{"cycle", 1}, {"id", events::kBaroSettingSet}, {"value", 16211}}));
  EXPECT_EQ(a["vars"]["74"], 15000.0);
  const Json b = Json::parse(second);
  EXPECT_EQ(b["events"].size(), 1u) << "only what happened since the previous dump";
  EXPECT_EQ(b["events"][0]["cycle"], 3);
}

TEST(Script, ServiceCodesReachEveryPlacement) {
  TestBed bed;
  bed.Place("Baro");
  bed.Place("Baro");
  std::ostringstream out;
  // The script has no dump line, so nothing may be written. An exception from either service code,
  // with two copies placed, would also fail the test.
  RunScript(bed.host, ParseScript("service Baro 99\nservice Baro 6\n", "s"), out, nullptr);
  EXPECT_TRUE(out.str().empty());
}

// ---- the update cycle ---------------------------------------------------------

// Observers of the cycle's end: built in either order, each hears every
// cycle from its subscription on, in subscription order; a handle that goes
// (or is reset, or moved from) stops its observer at once, also one that
// leaves while the host is telling it; one that arrives then hears the next
// cycle; and a handle may outlive its host.
TEST(UpdateCycle, SubscribersHearEveryCycleEndUntilTheirHandleGoes) {
  for (const bool account_first : {true, false}) {
    SCOPED_TRACE(account_first ? "account first" : "account second");
    TestBed bed(false);
    bed.Place("Baro");
    std::vector<std::string> heard;
    auto observer = [&](const char* name) {
      return [&heard, name](Host& h) { heard.push_back(name + std::to_string(h.cycle())); };
    };
    std::optional<CycleSubscription> first, second;
    first = bed.host.SubscribeCycleEnd(observer(account_first ? "a" : "r"));
    second = bed.host.SubscribeCycleEnd(observer(account_first ? "r" : "a"));
    bed.Update(2);
    const std::vector<std::string> both = account_first ? std::vector<std::string>{"a1", "r1", "a2", "r2"}
                                                        : std::vector<std::string>{"r1", "a1", "r2", "a2"};
    EXPECT_EQ(heard, both);
    heard.clear();
    first.reset();
    bed.Update();
    EXPECT_EQ(heard, std::vector<std::string>{(account_first ? "r3" : "a3")});
    heard.clear();
    CycleSubscription moved = std::move(*second);
    second.reset();
    bed.Update();
    EXPECT_EQ(heard.size(), 1u) << "a handle moved on keeps its observer";
    moved.Reset();
    EXPECT_FALSE(moved.active());
    heard.clear();
    bed.Update();
    EXPECT_TRUE(heard.empty());
  }

  TestBed bed(false);
  std::vector<std::string> heard;
  CycleSubscription leaving, arriving, last;
  leaving = bed.host.SubscribeCycleEnd([&](Host& h) {
    heard.push_back("leaving" + std::to_string(h.cycle()));
    leaving.Reset();
    last.Reset();
    arriving = bed.host.SubscribeCycleEnd([&](Host& h2) { heard.push_back("arriving" + std::to_string(h2.cycle())); });
  });
  last = bed.host.SubscribeCycleEnd([&](Host&) { heard.push_back("last"); });
  bed.Update(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"leaving1", "arriving2"}));

  std::optional<TestBed> gone(std::in_place, false);
  CycleSubscription outliving = gone->host.SubscribeCycleEnd([](Host&) {});
  gone.reset();
  EXPECT_FALSE(outliving.active());
  outliving.Reset();
}

// An icon shows picture trunc(value) within 0..n-1, n its picture count (at
// least 1); NaN shows the first. The levers of "Lights switches" have no
// callback, so each shows its slot's value.
TEST(UpdateCycle, AnIconShowsItsValueTruncatedIntoItsPictures) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    uint32_t count;
    int picture;
  } cases[] = {
      {0.0, 2, 0},   {0.99, 2, 0},  {1.0, 2, 1},        {1.99, 2, 1},      {7.0, 2, 1},          {kInf, 2, 1},
      {-0.5, 2, 0},  {-7.0, 2, 0},  {-kInf, 2, 0},      {kNaN, 2, 0},      {3.7, 5, 3},          {4.0, 5, 4},
      {4.5, 5, 4},   {1e12, 5, 4},  {3.0, 1, 0},        {3.0, 0, 0},       {-3e9, 0xFFFFFFFF, 0},
      {3e9, 0xFFFFFFFF, 2147483646}, {2147483645.5, 0xFFFFFFFF, 2147483645}, {2147483646.0, 0x80000000u, 2147483646},
  };
  TestBed bed(false);
  Placement& p = bed.Place("Lights switches");
  ElementView& view = *FindView(p, "NAV lever");
  Icon& lever = *reinterpret_cast<Icon*>(view.element);
  for (const Case& c : cases) {
    lever.picture_count = c.count;
    bed.Set(lever.var.token, c.value);
    bed.Update();
    EXPECT_EQ(view.picture, c.picture) << c.value << " with " << c.count << " pictures";
  }
}

// A slot reads the token it holds when the element runs, whatever it held
// when the gauge was placed: a slot given a token afterwards reads it, one
// moved to another token reads that one (a BCD word as its integer), and
// one whose token went back to 0 keeps what it holds.
TEST(UpdateCycle, SlotsReadTheTokenTheyHoldAtEachUpdate) {
  TestBed bed(false);
  Placement& lights = bed.Place("Lights switches");
  Placement& clock = bed.Place("Clock");
  SimVar& nav = reinterpret_cast<Icon*>(FindView(lights, "NAV lever")->element)->var;
  SimVar& strobe = reinterpret_cast<Icon*>(FindView(lights, "STROBE lever")->element)->var;
  SimVar& panel = reinterpret_cast<Icon*>(FindView(lights, "PANEL lever")->element)->var;
  SimVar& selector = reinterpret_cast<Icon*>(FindView(clock, "window selector")->element)->var;
  ASSERT_EQ(selector.token, 0u) << "the clock's selector has no token of its own";
  bed.Set(tokens::kApSelectedSpeed, 240.0);
  bed.Set(tokens::kCourse, 90.0);
  bed.Update();

  nav.token = tokens::kApSelectedSpeed;
  strobe.token = tokens::kComActive;
  panel.token = 0;
  panel.value = 7.0;
  panel.previous = 6.0;
  selector.token = tokens::kCourse;
  bed.Set(tokens::kApSelectedSpeed, 250.0);
  bed.Set(tokens::kCourse, 95.0);
  bed.Set(tokens::kComActive, 0x1850);
  bed.Update();
  EXPECT_EQ(nav.value, 250.0);
  EXPECT_EQ(nav.previous, 240.0);
  EXPECT_EQ(FindView(lights, "NAV lever")->value, 250.0) << "the lever without a callback shows the slot";
  EXPECT_EQ(SimVarInt(strobe), 0x1850);
  EXPECT_EQ(panel.value, 7.0);
  EXPECT_EQ(panel.previous, 6.0);
  EXPECT_EQ(FindView(lights, "PANEL lever")->value, 7.0);
  EXPECT_EQ(selector.value, 95.0);
  EXPECT_EQ(selector.previous, 90.0);

  selector.token = 0;
  selector.value = -1.0;
  bed.Update();
  EXPECT_EQ(selector.value, -1.0) << "a slot back without a token is left alone";
}

// ---- the mouse ------------------------------------------------------------------

TEST(MouseRouting, FirstRectangleInListOrderWinsAndEdgesAreExclusive) {
  TestBed bed;
  bed.Place("Baro");
  bed.Set(tokens::kIndicatedAltitude, 5000);
  // The knob's right side starts at x 44; the cap covers 17..43.
  EXPECT_TRUE(bed.host.Click("Baro", 44, 50));
  EXPECT_EQ(bed.EventCount(events::kBaroSettingUp), 1);
  EXPECT_TRUE(bed.host.Click("Baro", 43, 50));
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", "window"), " Std ");
  EXPECT_FALSE(bed.host.Click("Baro", 58, 50)) << "past the right edge";
  EXPECT_FALSE(bed.host.Click("Baro", 30, 10)) << "the window has no control";
}

TEST(MouseRouting, ClickRectanglesFireOncePerPressHoldOrNot) {
  TestBed bed;
  bed.Place("Baro");
  bed.Set(tokens::kIndicatedAltitude, 5000);
  bed.host.Hold("Baro", 30, 50, 12);  // the cap: a plain click
  bed.Update();
  EXPECT_EQ(bed.Text("Baro", "window"), " Std ");
}

// The areas a page is told of say, for every pixel of every window, what a
// press there does: the same placement and rectangle as the window point
// and HitTest find, at the gauges' own size and at sizes that scale them
// unevenly (a window pixel that shows two gauge pixels, or part of one).
TEST(MouseRouting, ClickAreasAgreeWithThePressAtEveryWindowPixel) {
  TestBed bed(false);
  // The default panel without the two gauges that open the display link
  // blocks, which other tests' processes share.
  PanelConfig panel = ParsePanel(kDefaultPanel, "default panel");
  for (PanelWindow& window : panel.windows) {
    std::erase_if(window.gauges, [](const PanelGauge& g) { return g.name == "FCU" || g.name == "FD"; });
  }
  bed.host.PlacePanel(panel);
  // Over the E/WD: a copy whose box covers part of another's rectangles.
  bed.host.Place("Page Keys", 40, 300, std::nullopt, bed.host.placements().front()->window, 97, 41);
  const GaugeSize sizes[] = {
      [](const Placement& p) { return std::pair{p.w, p.h}; },
      [](const Placement& p) { return std::pair{p.w * 7 / 3 + 1, p.h * 2 / 5 + 1}; },
  };
  std::vector<std::string> windows{"no such window"};
  for (auto& p : bed.host.placements()) {
    if (std::find(windows.begin(), windows.end(), p->window_id) == windows.end()) windows.push_back(p->window_id);
  }
  ASSERT_GT(windows.size(), 2u);
  for (const GaugeSize& size : sizes) {
    for (const std::string& window : windows) {
      const std::vector<ClickArea> areas = ClickAreas(bed.host, window, size);
      int clickable = 0;
      for (int y = -2; y < 700; ++y) {
        for (int x = -2; x < 1100; ++x) {
          const std::optional<GaugePoint> at = FindGaugePoint(bed.host, window, x, y, size);
          const MouseRect* rect = at ? HitTest(at->placement->header.mouse, at->x, at->y) : nullptr;
          const auto area = std::find_if(areas.begin(), areas.end(), [&](const ClickArea& a) {
            return x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
          });
          const Placement* placement = area != areas.end() ? area->placement : nullptr;
          const MouseRect* area_rect = area != areas.end() ? area->rect : nullptr;
          ASSERT_EQ(placement, at ? at->placement : nullptr) << x << "," << y;
          ASSERT_EQ(area_rect, rect) << x << "," << y << " in " << placement->name;
          clickable += rect != nullptr;
        }
      }
      EXPECT_EQ(clickable > 0, window != "no such window");
    }
  }
}

// Two windows of one title are two windows: a press finds the gauges of the
// one it is in, and a copy placed by a script goes into its gauge's window.
TEST(MouseRouting, AWindowPointFindsThePlacementOfItsOwnWindow) {
  TestBed bed(false);
  bed.host.PlacePanel(ParsePanel("[Window Titles]\nWindow00=Panel\nWindow01=Panel\n"
                                 "[Window00]\ngauge00=VARN!Baro, 0, 0, 60, 60\n"
                                 "[Window01]\ngauge00=VARN!Clock, 0, 0, 60, 60\n",
                                 "two of a title"));
  auto own = [](const Placement& p) { return std::pair{p.w, p.h}; };
  const std::string first = bed.host.placements()[0]->window_id, second = bed.host.placements()[1]->window_id;
  ASSERT_NE(first, second);
  const std::optional<GaugePoint> at = FindGaugePoint(bed.host, second, 30, 30, own);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->placement->name, "Clock");
  EXPECT_EQ(FindGaugePoint(bed.host, first, 30, 30, own)->placement->name, "Baro");
  EXPECT_FALSE(FindGaugePoint(bed.host, "Panel", 30, 30, own)) << "the title alone names neither";

  // A copy placed while the panel runs joins its first placement's window.
  std::ostringstream out;
  RunScript(bed.host, ParseScript("place Clock 70 0\n", "s"), out, nullptr);
  EXPECT_EQ(bed.host.placements().back()->window_id, second);
  EXPECT_EQ(FindGaugePoint(bed.host, second, 80, 30, own)->placement, bed.host.placements().back().get());
}

// ---- varn-panel -------------------------------------------------------------------

TEST(VarnPanel, UserMistakesExitWithStatusTwoAndOneMessage) {
  // The process id in the name keeps test processes that run at the same time from writing to each
  // other's script.
  const std::string bad_script = testing::TempDir() + "bad_" + std::to_string(platform::ProcessId()) + ".vps";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // varn-panel opens the file.
  std::ofstream(bad_script) << "update 1\nupdate x\n";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"run --script " + bad_script, bad_script + ":2: expected a number of cycles"},
      {"run --script /nonexistent.vps", "/nonexistent.vps: cannot open the script"},
      {"run --panel /nonexistent.cfg", "/nonexistent.cfg: cannot open the panel file"},
      {"run --module /nonexistent.gau --script " VARN_FIXTURES "/baro_std.vps",
       "/nonexistent.gau: no such module file"},
      {"run --frobnicate", "varn-panel: unknown option \"--frobnicate\""},
  };
  for (const Case& c : cases) {
    const PanelRun r = RunPanel(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // The message is expected on standard error and has to begin with the file or program it is
    // about.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    // Exactly one newline means exactly one line: no usage text and no second error after the
    // first.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(VarnPanel, StandardBelowTransitionFlashesAndHoldsTheSetting) {
  const PanelRun r =
      RunPanel("run --panel " VARN_FIXTURES "/baro_panel.cfg --script " VARN_FIXTURES "/baro_std.vps");
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole of standard output is parsed as one object, so the script may dump only once and
  // nothing else may be printed.
  const Json dump = Json::parse(r.out);
  const Json& window = dump["gauges"][0]["elements"][1];
  EXPECT_EQ(window["text"], " Std ");
  EXPECT_EQ(window["hidden"], false) << "count 20 is 2 into the second period: shown";
  // One event for each of the 20 updates, in order and starting with cycle 1. Every one carries
  // the same value, so the setting does not drift while standard is held.
  ASSERT_EQ(dump["events"].size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(dump["events"][i]["cycle"], i + 1);
    EXPECT_EQ(dump["events"][i]["id"], events::kBaroSettingSet);
    EXPECT_EQ(dump["events"][i]["value"], 16211);
  }
  EXPECT_TRUE(dump["sounds"].empty()) << "silent until the autopilot panel loads the table";
}

TEST(VarnPanel, DefaultFlightTellsEachPhase) {
  const std::string& account = DefaultFlightAccount();
  for (const char* phase : {"Cold and dark", "Take-off", "Climb through 18000 ft", "Cruise", "Landing",
                            "Taxi in"}) {
    // The "== " in front ties the match to a phase's heading, so a mention of the phase elsewhere
    // in the account does not count.
    EXPECT_NE(account.find(std::string("== ") + phase), std::string::npos) << phase;
  }
  // These two look through the whole account, so it does not matter in which phase the flashing
  // and the standard setting are told.
  EXPECT_NE(account.find("(flashing)"), std::string::npos) << account;
  EXPECT_NE(account.find("\" Std \""), std::string::npos) << account;
}
}  // namespace
