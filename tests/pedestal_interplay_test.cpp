// The pedestal with the monitoring: the keys of the monitoring control panel
// on the E/WD's checklists and the master warning, the take-off roll holding
// back the ground spoilers, and the flap lever in the stepped scheme. These
// need the E/WD (and the master lights); without them the tests skip.
#include <algorithm>

#include "pedestal_bed.h"

namespace {
// Updates until the E/WD's power-up screen gives way to its lines.
constexpr int kPowerUp = 60;

bool Lists(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

struct MonitoredBed : TestBed {
  MonitoredBed() {
    PlaceSoundOwner(*this);
    Place("E/WD");
    Place("Warnings");
    Place("Page Keys");
    EnginesRunning();
  }
  void ToConfig() { host.Click("Page Keys", 90, 15); }
  void Clr() { host.Click("Page Keys", 60, 76); }
  void EmerCanc() { host.Click("Page Keys", 170, 15); }
};

TEST(PedestalInterplay, ToConfigCallsUpTheTakeoffChecklistOnTheGroundAndClrClearsIt) {
  MonitoredBed bed;
  bed.Update(kPowerUp);
  EXPECT_FALSE(Lists(bed.MessageLines(), "TO CHECKLIST"));
  bed.ToConfig();
  bed.Update();
  EXPECT_EQ(bed.MessageLines()[0], "TO CHECKLIST");
  EXPECT_EQ(bed.MessageLines()[1], "AUTOBRK......RTO");
  bed.Clr();
  bed.Update();
  EXPECT_FALSE(Lists(bed.MessageLines(), "TO CHECKLIST"));
}

TEST(PedestalInterplay, ToConfigInFlightLeavesTheChecklistAlone) {
  MonitoredBed bed;
  bed.Set(tokens::kOnGround, 0);
  bed.Set(tokens::kStallMargin, 65535);  // far from the stall
  bed.Set(tokens::kStall, 0);
  bed.Update(kPowerUp);
  bed.ToConfig();
  bed.Update();
  EXPECT_FALSE(Lists(bed.MessageLines(), "TO CHECKLIST"));
}

TEST(PedestalInterplay, EmerCancSilencesTheMasterWarningAndHoldsItsLightSteady) {
  MonitoredBed bed;
  bed.Set(tokens::kOnGround, 0);
  bed.Set(tokens::kStallMargin, 65535);
  bed.Set(tokens::kStall, 0);
  bed.Set(tokens::kN1, 0);  // ENGINE 1 OFF in flight: a master warning
  bed.Update(kPowerUp);
  EXPECT_GT(bed.SoundCount("SND_CAVALRY"), 0);
  bed.EmerCanc();
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 1);
  EXPECT_EQ(bed.SoundCount("SND_CLICKER"), 1) << "the clicker only with a master warning";
  const int cavalry = bed.SoundCount("SND_CAVALRY");
  for (int i = 0; i < 36; ++i) {
    bed.Update();
    EXPECT_EQ(bed.View("Warnings", "MASTER WARN light").picture, 1) << "steady after the cancel, update " << i;
  }
  EXPECT_EQ(bed.SoundCount("SND_CAVALRY"), cavalry) << "no cavalry charge after the cancel";
}

TEST(PedestalInterplay, NoGroundSpoilersDuringATakeoffRoll) {
  struct Case {
    double lever;
    bool deploys;
  } cases[] = {{1.0, false}, {0.5, true}};
  for (const Case& c : cases) {
    TestBed bed;
    bed.Place("E/WD");  // its evaluation comes first in each update
    bed.Place("Spoilers");
    bed.Set(tokens::kSpoilersArmed, 1);
    bed.Set(tokens::kGroundSpeed, 40);
    bed.Set(tokens::kThrottleLever, c.lever);  // above 0.9 on the ground and fast: a take-off roll
    bed.Update(3);
    EXPECT_EQ(bed.EventCount(events::kSpoilersOn) > 0, c.deploys) << "lever " << c.lever;
  }
}

TEST(PedestalInterplay, SteppedSchemeShowsTheFirstTwoHostStepsAtLeverPositionOne) {
  const double s = 16384.0 / 5;
  struct Case {
    double handle;
    double shown;
  } cases[] = {{0, 0}, {s, 4096}, {2 * s, 4096}, {3 * s, 8192}, {4 * s, 12288}, {16384, 16384}, {2 * s + 1, 2 * s + 1}};
  for (const Case& c : cases) {
    TestBed bed;
    bed.Place("E/WD");
    bed.Place("Flaps");
    bed.Set(tokens::kIndicatedAirspeed, 150);
    bed.Set(tokens::kFlapHandle, c.handle);
    bed.Update();
    EXPECT_DOUBLE_EQ(bed.View("Flaps", "lever").value_y, c.shown) << c.handle;
  }
  TestBed five;
  five.Place("E/WD", "0-8-14-22-32");
  five.Place("Flaps");
  five.Set(tokens::kFlapHandle, 2 * s);
  five.Update();
  EXPECT_DOUBLE_EQ(five.View("Flaps", "lever").value_y, 2 * s) << "five detents: no stepped scheme";
}
}  // namespace
