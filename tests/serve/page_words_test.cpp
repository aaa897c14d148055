// What the page is told besides the pictures: the recording of what was done
// as a script, the panel file's window numbers and places, and the names of
// the host's variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/io/panel.h"
#include "host/io/script.h"
#include "host/serve/recording.h"
#include "host/serve/token_names.h"
#include "host/serve/window_places.h"
#include "host/sim/tokens.h"
#include "tests/test_bed.h"

namespace {
TEST(Recording, LinesComeAtTheirCyclesWithTheUpdatesBetweenAndReadBackAsTheyWereMeant) {
  Recording r;
  r.Note(0, "set 74 100");
  r.Note(3, "click " + ScriptWord("Page Keys") + " 177 40");
  r.Note(3, "dump");
  // A hold runs its own cycles: the next line follows without an update.
  r.Note(5, "hold Autopilot2 46 56 10", 15);
  r.Note(15, "click Autopilot2 46 56");
  r.Note(20, "dump");
  EXPECT_EQ(r.Script(26, "replay me\nwith run"),
            "# replay me\n# with run\n"
            "set 74 100\nupdate 3\nclick \"Page Keys\" 177 40\ndump\nupdate 2\nhold Autopilot2 46 56 10\n"
            "click Autopilot2 46 56\nupdate 5\ndump\nupdate 6\n");
  // Every line reads back as the command it was.
  const Script script = ParseScript(r.Script(26, ""), "recorded");
  ASSERT_EQ(script.commands.size(), 10u);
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
    EXPECT_EQ(ScriptLine(*command), "note " + c.written) << c.word;
  }
}

TEST(Recording, StopsAtItsBoundAndSaysWhere) {
  Recording r;
  for (size_t i = 0; i < Recording::kMostLines + 10; ++i) r.Note(static_cast<int64_t>(i), "click Baro 1 1");
  EXPECT_EQ(r.size(), Recording::kMostLines);
  const std::string script = r.Script(1000000, "");
  EXPECT_NE(script.find("# the recording stopped at cycle 200000"), std::string::npos);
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
  const auto places = WindowPlaces(panel);
  ASSERT_EQ(places.size(), 4u);
  const WindowPlace& main = places.at("Main");
  EXPECT_EQ(main.number, 0);
  ASSERT_TRUE(main.w.has_value()) << "keys in any case";
  EXPECT_EQ(*main.h, 0.5);
  EXPECT_FALSE(places.at("Radio [Window01]").x.has_value()) << "a position without a size";
  EXPECT_EQ(places.at("Radio [Window02]").number, 2);
  EXPECT_FALSE(places.at("Radio [Window02]").x.has_value()) << "a size beyond the screen";
  const WindowPlace& side = places.at("Side");
  EXPECT_EQ(side.number, 3);
  EXPECT_EQ(*side.x, 0.5);
}

TEST(TokenNames, EveryVariableTheAircraftModelHoldsHasANameAndAWayToBeShown) {
  TestBed bed;
  bed.host.Run(20);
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
  const TokenName* n1 = FindTokenName(tokens::EngineToken(tokens::kN1, 3));
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->name, "N1Engine4");
}
}  // namespace
