// What the page is told besides the pictures: the recording of what was done
// as a script, the panel file's window numbers and places, and the names of
// the host's variables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/serve/flight_state.h"
#include "host/serve/messages.h"
#include "host/serve/recording.h"
#include "host/serve/token_names.h"
#include "host/serve/window_places.h"
#include "host/sim/tokens.h"
#include "tests/test_bed.h"

namespace {
// Script turns the gaps between noted cycles into update lines, so replaying the script must bring
// each action back at its own cycle. A wrong gap would shift every later line of the replay.
TEST(Recording, LinesComeAtTheirCyclesWithTheUpdatesBetweenAndReadBackAsTheyWereMeant) {
  Recording r;
  r.Note(0, "set 74 100");
  r.Note(3, "click " + ScriptWord("Page Keys") + " 177 40");
  r.Note(3, "dump");
  // A hold runs its own cycles: the next line follows without an update.
  r.Note(5, "hold Autopilot2 46 56 10", 15);
  r.Note(15, "click Autopilot2 46 56");
  r.Note(20, "dump");
  // The cycle passed in is where the replay should end: the last line was noted at 20, so 26 adds
  // a closing update 6. Both dump and the click before it share cycle 3, so nothing stands between
  // them. Each line of the heading gets its own hash, or its second line would be read as a
  // command.
  EXPECT_EQ(r.Script(26, "replay me\nwith run"),
            "# replay me\n# with run\n"
            "set 74 100\nupdate 3\nclick \"Page Keys\" 177 40\ndump\nupdate 2\nhold Autopilot2 46 56 10\n"
            "click Autopilot2 46 56\nupdate 5\ndump\nupdate 6\n");
  // Every line reads back as the command it was.
  const Script script = ParseScript(r.Script(26, ""), "recorded");
  // Five noted lines besides the second dump, and four updates (3, 2, 5 and 6), make ten; the
  // heading does not count as a command.
  ASSERT_EQ(script.commands.size(), 10u);
  // The words leave out the command's own name and have lost their quotes, so a gauge name with a
  // space is one word again.
  EXPECT_EQ(script.commands[2].words, (std::vector<std::string>{"Page Keys", "177", "40"}));
}

TEST(Recording, WordsThatASpaceOrAHashWouldSplitAreQuoted) {
  const struct {
    std::string word, written;
  } cases[] = {{"Baro", "Baro"}, {"Page Keys", "\"Page Keys\""}, {"a#b", "\"a#b\""}, {"", "\"\""}, {"x\ty", "\"x\ty\""}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScriptWord(c.word), c.written);
    const auto command = ParseScriptLine("note " + ScriptWord(c.word), "t", 1);
    ASSERT_TRUE(command.has_value());
    // Writing the parsed command out again must restore the quotes that parsing took off, so that
    // a line survives any number of round trips.
    EXPECT_EQ(ScriptLine(*command), "note " + c.written) << c.word;
  }
}

TEST(Recording, StopsAtItsBoundAndSaysWhere) {
  Recording r;
  // One line for each cycle, ten more than fit: the surplus is dropped and the count stays at the
  // bound.
  for (size_t i = 0; i < Recording::kMostLines + 10; ++i) r.Note(static_cast<int64_t>(i), "click Baro 1 1");
  EXPECT_EQ(r.size(), Recording::kMostLines);
  const std::string script = r.Script(1000000, "");
  EXPECT_NE(script.find("# the recording stopped at cycle 200000"), std::string::npos);
  // Run on to the cycle asked for, the script would close with 1000000 - 200000 = 800000 idle
  // cycles.
  EXPECT_EQ(script.find("update 800000"), std::string::npos) << "no cycles after the stop";
}

TEST(WindowPlaces, NumbersFromTheSectionsAndPlacesOnlyWhereBothFractionsAreGiven) {
  const PanelConfig panel = ParsePanel(
      "[Window Titles]\nWindow00=Main\nWindow01=Radio\nWindow02=Radio\nWindow03=Side\n"
      "[Window00]\nWINDOW_POS=0,0\nwindow_size=1,0.5\ngauge00=VARN!Baro, 0, 0\n"
      "[Window01]\nwindow_pos=0,0.5\ngauge00=VARN!Radio, 0, 0\n"
      "[Window02]\nwindow_pos=0,0.5\nwindow_size=2,0.5\ngauge00=VARN!Radio, 0, 0\n"
      "[Window03]\nwindow_pos=0.5, 0.5\nwindow_size=0.5,0.5\ngauge00=VARN!XPNDR, 0, 0\n",
      "panel.cfg");
  // The result is keyed by window title. Two windows are titled Radio, so each of those keys has
  // its section added in brackets, which keeps one from replacing the other.
  const auto places = WindowPlaces(panel);
  ASSERT_EQ(places.size(), 4u);
  const WindowPlace& main = places.at("Main");
  EXPECT_EQ(main.number, 0);
  ASSERT_TRUE(main.w.has_value()) << "keys in any case";
  EXPECT_EQ(*main.h, 0.5);
  EXPECT_FALSE(places.at("Radio [Window01]").x.has_value()) << "a position without a size";
  // Refusing the place leaves the number alone: the two are read independently.
  EXPECT_EQ(places.at("Radio [Window02]").number, 2);
  EXPECT_FALSE(places.at("Radio [Window02]").x.has_value()) << "a size beyond the screen";
  const WindowPlace& side = places.at("Side");
  EXPECT_EQ(side.number, 3);
  // Starting at 0.5 with a width of 0.5 ends exactly at the screen's edge, 1, which still counts
  // as inside.
  EXPECT_EQ(*side.x, 0.5);
}

TEST(TokenNames, EveryVariableTheAircraftModelHoldsHasANameAndAWayToBeShown) {
  TestBed bed;
  bed.host.Run(20);
  // Gathered first and checked once, so that a failure lists all the tokens lacking a name and not
  // just the first.
  std::vector<uint32_t> unnamed;
  bed.host.sim().vars.ForEach([&](uint32_t token, double) {
    if (FindTokenName(token) == nullptr) unnamed.push_back(token);
  });
  EXPECT_TRUE(unnamed.empty()) << "the inspector would show these by number only: " << ::testing::PrintToString(unnamed);
  const TokenName* com = FindTokenName(tokens::kComActive);
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(com->name, "ComActive");
  EXPECT_EQ(com->shown, Shown::kFrequency);
  // Every token given a unit is one the table of names has.
  for (uint32_t token : LookTokens()) EXPECT_NE(FindTokenName(token), nullptr) << token;
  // Engines are counted from 0 in tokens but from 1 in names, so index 3 is Engine4.
  const TokenName* n1 = FindTokenName(tokens::EngineToken(tokens::kN1, 3));
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->name, "N1Engine4");
}

// Number and place are judged apart: a malformed section name still yields a place, and a refused
// place still yields the number. Five digits are too many for a number, while four pass.
TEST(WindowPlaces, ASectionNumberAndAPlaceAreReadOnlyInTheirOwnForms) {
  struct Case {
    const char* section;
    const char* pos;  // window_pos=, or none
    const char* size;
    std::optional<int> number;
    bool placed;
  } cases[] = {
      {"Window07", "0.25,0.5", "0.5,0.5", 7, true},
      {"WINDOW9999", "0.25 ,\t0.5\t", "0.5, 0.5 ", 9999, true},
      {"Window", "0,0", "1,1", std::nullopt, true},
      {"Window12345", "0,0", "1,1", std::nullopt, true},
      {"Windiw01", "0,0", "1,1", std::nullopt, true},
      {"Window0a", "0,0", "1,1", std::nullopt, true},
      {"Window0-", "0,0", "1,1", std::nullopt, true},
      {"Window01", "0.5", "1,1", 1, false},          // one fraction
      {"Window01", ",0.5", "1,1", 1, false},         // an empty one
      {"Window01", "nan,0.5", "1,1", 1, false},
      {"Window01", "0.5,inf", "1,1", 1, false},
      {"Window01", "-0.1,0.5", "1,1", 1, false},     // off the screen
      {"Window01", "0.5x,0.5", "1,1", 1, false},
      {"Window01", "0,0", "0,0.5", 1, false},        // no width
      {"Window01", "0,0", "0.5,0", 1, false},        // no height
      {"Window01", nullptr, "1,1", 1, false},
  };
  for (const Case& c : cases) {
    PanelConfig panel;
    PanelWindow w;
    w.section = c.section;
    w.title = "T";
    if (c.pos != nullptr) w.keys["window_pos"] = c.pos;
    // The odd capitals are deliberate input: the key must be found in any case even in a panel
    // built by hand, without ParsePanel.
    w.keys["Window_Size"] = c.size;
    panel.windows.push_back(w);
    const WindowPlace place = WindowPlaces(panel).at("T");
    EXPECT_EQ(place.number, c.number) << c.section;
    // Only x is looked at, standing for the whole place.
    EXPECT_EQ(place.x.has_value(), c.placed) << c.section << " " << (c.pos ? c.pos : "-") << " " << c.size;
  }
}

TEST(TokenNames, EveryWayOfShowingHasItsWordAndATokenNotNamedHasNoName) {
  const struct {
    Shown shown;
    const char* word;
  } words[] = {{Shown::kPlain, "plain"},       {Shown::kOnOff, "onoff"},     {Shown::kFrequency, "frequency"},
               {Shown::kAdf, "adf"},           {Shown::kCode, "code"},       {Shown::kFraction, "fraction"},
               {Shown::kScaled, "scaled"},     {Shown::kRankine, "rankine"}, {Shown::kRadians, "radians"}};
  for (const auto& w : words) EXPECT_STREQ(ShownWord(w.shown), w.word);
  EXPECT_STREQ(ShownWord(static_cast<Shown>(99)), "plain") << "a way the page does not know is shown plain";
  const std::vector<TokenName>& names = TokenNames();
  ASSERT_FALSE(names.empty());
  // This holds only while the table is sorted by token, so that its last entry has the greatest
  // one.
  EXPECT_EQ(FindTokenName(names.back().token + 1), nullptr) << "past the last";
  EXPECT_EQ(FindTokenName(0), nullptr) << "before the first";
  for (size_t i = 1; i < names.size(); ++i) {
    // Looks for the first gap in the table: with tokens 10 and 12, say, 11 is asked for and must
    // not give a neighbour's name. Adjacent tokens leave nothing to ask between them, and one gap
    // is enough.
    if (names[i].token > names[i - 1].token + 1) {
      EXPECT_EQ(FindTokenName(names[i - 1].token + 1), nullptr) << "between " << names[i - 1].name << " and " << names[i].name;
      break;
    }
  }
}

// A page reads JSON, which has no NaN: a value that is not a number is
// null wherever a page is sent one.
TEST(PageMessages, AValueThatIsNoNumberIsSentAsNull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TestBed bed;
  bed.host.Run(2);
  Sim& sim = bed.host.sim();
  // Set after the cycles have run, so that the model cannot write over it before it is read.
  sim.vars.Set(tokens::kPitch, nan);
  const nlohmann::json flight = FlightState(sim, std::numeric_limits<double>::infinity());
  // The null must already be in the object here: the JSON library keeps a NaN as a number until it
  // is written out as text.
  EXPECT_TRUE(flight["pitch"].is_null());
  EXPECT_TRUE(flight["gained"].is_null());
  EXPECT_TRUE(flight["bank"].is_number());

  CockpitState state;  // no failures named
  state.ias = nan;
  state.flight = flight;
  const nlohmann::json sent = nlohmann::json::parse(StateMessage(state));
  // An empty list is sent as an array, not as null, so the page can walk it without a special
  // case.
  EXPECT_EQ(sent["failures"], nlohmann::json::array());
  EXPECT_TRUE(sent["model"]["ias"].is_null());
  EXPECT_EQ(sent["model"]["vs"], 0.0);

  // Object keys in JSON are strings, so a variable is found by its token written in decimal.
  const nlohmann::json vars = nlohmann::json::parse(InspectorMessage(sim.vars, {}));
  EXPECT_TRUE(vars["vars"][std::to_string(tokens::kPitch)].is_null());
  EXPECT_EQ(vars["links"], nlohmann::json::object());
}

// What the panel file does not say of a window is not in its hello: a box
// without a rectangle has no cursor, and a window without a number, a
// place or a stated screen has none of them. An event the host does not
// name (another module's) is logged with an empty name.
TEST(PageMessages, TheHelloSaysOfAWindowOnlyWhatThePanelFileSaid) {
  // The windows below keep a pointer to this place, so it has to outlive them.
  const WindowPlace unnumbered{"Vcockpit01", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  const std::vector<HelloWindow> windows = {
      HelloWindow{"Texture", 64, 32, {ClickArea{1, 2, 3, 4, nullptr, nullptr}}, &unnumbered, nullptr},
      HelloWindow{"Bare", 10, 10, {}, nullptr, nullptr}};
  const std::vector<std::string> names = {"Baro", "Clock"};
  const nlohmann::json hello = nlohmann::json::parse(HelloMessage(3, windows, {}, {}, "flight.vps", &names));
  ASSERT_EQ(hello["windows"].size(), 2u);
  const nlohmann::json& texture = hello["windows"][0];
  EXPECT_EQ(texture["areas"], nlohmann::json::parse("[[1,2,3,4]]")) << "no cursor";
  EXPECT_EQ(texture["section"], "Vcockpit01");
  for (const char* absent : {"number", "place", "screen"}) EXPECT_FALSE(texture.contains(absent)) << absent;
  // This window was given no place at all, so even the section is left out.
  for (const char* absent : {"section", "number", "place", "screen"})
    EXPECT_FALSE(hello["windows"][1].contains(absent)) << absent;
  EXPECT_EQ(hello["edit"], true);
  EXPECT_EQ(hello["gaugeNames"], nlohmann::json(names));
  // Without gauge names the key is absent, not false.
  EXPECT_FALSE(nlohmann::json::parse(HelloMessage(3, windows, {}, {}, "flight.vps")).contains("edit"));

  TestBed bed;
  // Put straight into the host's log. The id is above the signed 32-bit range, so it must be sent
  // unsigned: 0xFFFF0001 is 4294901761.
  bed.host.events.push_back(EventLogEntry{7, 0xFFFF0001u, 2});
  const nlohmann::json log = nlohmann::json::parse(LogMessage(bed.host, 0, 0));
  ASSERT_FALSE(log["events"].empty());
  // The last entry is compared because the host may have logged events of its own before it.
  EXPECT_EQ(log["events"].back(), nlohmann::json::parse("[7, 4294901761, 2, \"\"]"));
}
}  // namespace
