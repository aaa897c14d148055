// "Warnings" (the master lights) and "Signs" (the passenger sign switches).
#include <string>

#include "ewd_bed.h"

namespace {
using namespace ewd;

// Lit '#' or dark '-' on each update.
std::string WarnPattern(EwdBed& bed, int updates) {
  // The light is read after each update, so character i shows the state after update i + 1. Any
  // picture other than 1 counts as dark.
  std::string pattern;
  for (int i = 0; i < updates; ++i) {
    bed.Update();
    pattern += bed.Warn() == 1 ? '#' : '-';
  }
  return pattern;
}

// The cycles in which a cue started, counted from `first`.
std::vector<int> CueUpdates(EwdBed& bed, const std::string& cue, int first) {
  std::vector<int> updates;
  for (const SoundLogEntry& s : bed.host.sounds)
    if (s.cue == cue) updates.push_back(s.cycle - first + 1);
  return updates;
}

// Each period is 8 updates lit, 9 dark and 1 lit. The light is thus back at update 18, one update
// before the next charge at 19, and from then on the lit runs last nine updates.
TEST(MasterWarning, FlashesWithAnEighteenUpdatePeriod) {
  EwdBed bed(std::nullopt, true);
  bed.InFlight();
  bed.PowerUp();
  EXPECT_EQ(bed.Warn(), 0);
  bed.Set(tokens::kOverspeed, 1);
  // Taken before WarnPattern advances the host, so it names the cycle of the first update that
  // sees the overspeed.
  const int first = bed.host.cycle() + 1;
  EXPECT_EQ(WarnPattern(bed, 54), "########---------#" "########---------#" "########---------#");
  EXPECT_EQ(CueUpdates(bed, "SND_CAVALRY", first), (std::vector<int>{1, 19, 37}));
}

TEST(MasterWarning, GoesDarkWhenTheWarningEnds) {
  EwdBed bed;
  bed.InFlight();
  bed.PowerUp();
  bed.Set(tokens::kOverspeed, 1);
  // Five updates stop inside the first lit run of eight, so the dark light below comes from the
  // warning ending and not from the flashing.
  bed.Update(5);
  bed.Set(tokens::kOverspeed, 0);
  bed.Update();
  EXPECT_EQ(bed.Warn(), 0);
  bed.Set(tokens::kStall, 1);
  // A full run of eight lit updates shows that the phase was reset. Had it carried on from the
  // earlier warning, the light would go dark sooner.
  EXPECT_EQ(WarnPattern(bed, 10), "########--") << "a new warning starts a new period";
}

// EMER CANC lives on the monitoring control panel: its click steadies the
// light and silences the charge.
TEST(MasterWarning, EmergencyCancelHoldsTheLightSteadyUntilTheWarningEnds) {
  EwdBed bed(std::nullopt, true);
  bed.Place("Page Keys");
  bed.InFlight();
  bed.PowerUp();
  bed.Set(tokens::kOverspeed, 1);
  // Ten updates reach the dark part of the period (9 to 17), so a light that is on after the click
  // was put on by it.
  bed.Update(10);
  ASSERT_EQ(bed.Warn(), 0);
  bed.host.Click("Page Keys", 170, 18);
  const size_t sounds = bed.SoundCount("SND_CAVALRY");
  // Forty updates span more than two periods, in which a flashing light would go dark and further
  // charges would fall due.
  EXPECT_EQ(WarnPattern(bed, 40), std::string(40, '#'));
  EXPECT_EQ(bed.SoundCount("SND_CAVALRY"), static_cast<int>(sounds));
  bed.Set(tokens::kOverspeed, 0);
  bed.Update();
  EXPECT_EQ(bed.Warn(), 0);
  bed.Set(tokens::kOverspeed, 1);
  EXPECT_EQ(WarnPattern(bed, 10), "########--") << "the next warning is not cancelled before it starts";
}

TEST(MasterCaution, IsSteadyWithOneChimePerOnset) {
  EwdBed bed(std::nullopt, true);
  bed.InFlight();
  bed.PowerUp();
  bed.Set(tokens::kStallMargin, 100);
  // One flag gathers all 100 readings, so a flickering light is reported once and not at every
  // update.
  bool steady = true;
  for (int i = 0; i < 100; ++i) {
    bed.Update();
    steady = steady && bed.Caution() == 1;
  }
  EXPECT_TRUE(steady);
  // 30000 is above the default threshold of 25000, so the caution ends here, and the next drop to
  // 100 is a second onset with its own chime.
  bed.Set(tokens::kStallMargin, 30000);
  bed.Update();
  EXPECT_EQ(bed.Caution(), 0);
  bed.Set(tokens::kStallMargin, 100);
  bed.Update();
  EXPECT_EQ(bed.Caution(), 1);
  EXPECT_EQ(bed.SoundCount("SND_CHIME"), 2);
}

// The caution needs a margin strictly below the threshold, which is 25000 without a usable number.
// " 18000.5x" is read as 18000.5, since 18000.25 still warns. "inf" and "1e39" must not become a
// huge threshold, under which 25000 would warn.
TEST(StallThreshold, ComesFromTheWarningsParameterText) {
  struct Case {
    std::optional<std::string> text;
    double margin;
    bool warns;
  } cases[] = {
      {std::nullopt, 24999.0, true}, {std::nullopt, 25000.0, false}, {"18000", 17999.0, true},
      {"18000", 18000.0, false},     {" 18000.5x", 18000.25, true},  {"abc", 24999.0, true},
      {"abc", 25000.0, false},       {"inf", 25000.0, false},        {"1e39", 25000.0, false},
  };
  for (const Case& c : cases) {
    TestBed bed;
    bed.Place("E/WD");
    bed.Place("Warnings", c.text);
    bed.EnginesRunning();
    bed.Set(tokens::kOnGround, 0);
    // The stall input is held at 0, so that a stall message can come from the margin alone.
    bed.Set(tokens::kStall, 0);
    bed.Set(tokens::kStallMargin, c.margin);
    bed.Update(kPowerUpCycles);
    EXPECT_EQ(bed.Text("E/WD", MessageLine(0)) == "STALL WARNING", c.warns) << c.text.value_or("(none)");
    EXPECT_EQ(bed.View("Warnings", kCautionLight).picture, c.warns ? 1 : 0) << c.text.value_or("(none)");
  }
}

TEST(WarningsPanel, CannotBeClicked) {
  EwdBed bed;
  EXPECT_FALSE(bed.host.Click("Warnings", 10, 10));
  // The second click lies below the top edge of the MASTER CAUT light, which is checked to be at y
  // 36.
  EXPECT_FALSE(bed.host.Click("Warnings", 10, 45));
  ASSERT_EQ(bed.host.Find("Warnings")->views.size(), 3u);
  EXPECT_EQ(bed.View("Warnings", "MASTER CAUT light").element->y, 36);
}

TEST(Signs, EachClickTogglesItsSwitchWithTwoSounds) {
  TestBed bed;
  bed.Place("Autopilot2");
  bed.Place("Signs");
  bed.Update();
  EXPECT_EQ(bed.View("Signs", "SEAT BELTS switch").picture, 0);
  EXPECT_EQ(bed.View("Signs", "NO SMOKING switch").picture, 0);
  EXPECT_TRUE(bed.host.Click("Signs", 17, 10));
  bed.Update();
  EXPECT_EQ(bed.View("Signs", "SEAT BELTS switch").picture, 1);
  EXPECT_EQ(bed.View("Signs", "NO SMOKING switch").picture, 0);
  // Two clicks on different switches fall before a single update, and both must show in it:
  // neither is lost or applied to the other switch.
  EXPECT_TRUE(bed.host.Click("Signs", 90, 25));
  bed.host.Click("Signs", 42, 25);
  bed.Update();
  EXPECT_EQ(bed.View("Signs", "SEAT BELTS switch").picture, 0);
  EXPECT_EQ(bed.View("Signs", "NO SMOKING switch").picture, 1);
  EXPECT_FALSE(bed.host.Click("Signs", 50, 12)) << "between the switches";
  EXPECT_TRUE(bed.host.events.empty());
  // Three clicks hit a switch and each plays both sounds. The one between the switches adds
  // nothing to either count.
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 3);
  EXPECT_EQ(bed.SoundCount("SND_SIGN"), 3);
}

TEST(Signs, FollowThePanelLighting) {
  TestBed bed;
  bed.Place("Signs");
  bed.Update();
  // Nothing has switched the lighting on in this bed, so no element may carry DRAW_LIT. The mask
  // leaves the other drawing flags free.
  for (const ElementView& v : bed.host.Find("Signs")->views) EXPECT_FALSE(v.element->flags & DRAW_LIT);
}
}  // namespace
