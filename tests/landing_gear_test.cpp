// "Landing Gear", "Gear Lever" and "Parking Brake" driven as the simulator
// drives them, with the host's gear, brakes and autobrake.
#include <cmath>
#include <limits>

#include "pedestal_bed.h"

namespace {
using namespace tokens;

// Clicks the gear and autobrake panel, the gear lever and the parking brake, then checks the
// events sent, the values the host holds and the pictures drawn. The host carries out a click's
// events at once, so they can be read straight after it, while lamps and levers are checked after
// an Update has redrawn them. The host's autobrake setting runs from 0 to 5: 0 is RTO, 1 off, 2
// LO, 3 MED and 5 MAX. Each test builds its own bed, so no count or setting carries over between
// tests.
constexpr const char* kLeftDown = "left down", *kCentreDown = "centre down", *kRightDown = "right down",
                      *kLeftUnlocked = "left unlocked";
constexpr const char* kLoOn = "LO on", *kMedOn = "MED on", *kMaxOn = "MAX on", *kLoDecel = "LO decel",
                      *kMedDecel = "MED decel", *kMaxDecel = "MAX decel";

struct GearBed : TestBed {
  GearBed() { Place("Landing Gear"); }
  void Lo() { host.Click("Landing Gear", 10, 60); }
  void Med() { host.Click("Landing Gear", 30, 60); }
  void Max() { host.Click("Landing Gear", 50, 60); }
  int Picture(std::string_view name) { return View("Landing Gear", name).picture; }
  // Events add up over the life of the bed, so after several clicks the expected numbers are
  // totals, not steps since the last check.
  int Up() { return EventCount(events::kAutobrakeIncrease); }
  int Down() { return EventCount(events::kAutobrakeDecrease); }
  // Clears the ground flag only; a test whose rule depends on speed sets kGroundSpeed itself.
  void Airborne() { Set(kOnGround, 0); }
};

TEST(LandingGear, LegLampsShowDownLockedAndInTransit) {
  struct Case {
    double leg;
    // The two lamps follow separate rules: down lights from 16383 upward, unlocked at a position
    // that is neither 0 nor 16383. So 16382.9 is still in transit, 20000 lights both, and NaN
    // shows as unlocked only.
    int down, unlocked;
  } cases[] = {{16383, 1, 0}, {8000, 0, 1}, {0, 0, 0}, {20000, 1, 1}, {16382.9, 0, 1}, {std::nan(""), 0, 1}};
  for (const Case& c : cases) {
    GearBed bed;
    bed.Set(kGearLeft, c.leg);
    bed.Update();
    EXPECT_EQ(bed.Picture(kLeftDown), c.down) << c.leg;
    EXPECT_EQ(bed.Picture(kLeftUnlocked), c.unlocked) << c.leg;
    EXPECT_EQ(bed.Picture(kCentreDown), 1) << "the other legs stay down";
  }
}

TEST(LandingGear, KeysStepTheHostSettingToTheirLevel) {
  GearBed bed;
  bed.Lo();
  EXPECT_EQ(bed.Up(), 1);
  EXPECT_EQ(bed.Get(kAutobrake), 2.0);
  bed.Lo();
  EXPECT_EQ(bed.Down(), 1);
  EXPECT_EQ(bed.Get(kAutobrake), 1.0);
  bed.Lo();
  // LO to MED is setting 2 to 3, one event, without passing through off; with the two earlier
  // selections of LO the total is 3.
  bed.Med();  // straight from LO to MED
  EXPECT_EQ(bed.Up(), 3);
  EXPECT_EQ(bed.Down(), 1);
  bed.Update();
  EXPECT_EQ(bed.Picture(kLoOn), 0);
  EXPECT_EQ(bed.Picture(kMedOn), 1);
  // From MED at 3 down to RTO at 0 takes three events, which with the earlier one makes 4.
  bed.Max();  // on the ground: RTO
  EXPECT_EQ(bed.Down(), 4);
  EXPECT_EQ(bed.Get(kAutobrake), 0.0);
  bed.Update();
  EXPECT_EQ(bed.Picture(kMedOn), 0);
  EXPECT_EQ(bed.Picture(kMaxOn), 1);
}

TEST(LandingGear, MaxInFlightStepsUpToMaximum) {
  GearBed bed;
  bed.Airborne();
  bed.Set(kGroundSpeed, 100);
  // In the air the same key climbs instead: four events from off at 1 to MAX at 5. The second
  // press goes back to off, four events down.
  bed.Max();
  EXPECT_EQ(bed.Up(), 4);
  EXPECT_EQ(bed.Get(kAutobrake), 5.0);
  bed.Max();
  EXPECT_EQ(bed.Down(), 4);
  EXPECT_EQ(bed.Get(kAutobrake), 1.0);
}

// A wild host setting counts as the nearest end of 0 to 5.
TEST(LandingGear, OutOfRangeHostSettingSendsABoundedBurst) {
  struct Case {
    double setting;
    // The setting is limited before the steps are counted: 1e9 counts as 5, so three down to LO at
    // 2. NaN counts as 0, and 4.7 loses its fraction and needs two steps from 4.
    int up, down;  // for LO (level 2)
  } cases[] = {{1e9, 0, 3}, {-1e9, 2, 0}, {std::nan(""), 2, 0}, {std::numeric_limits<double>::infinity(), 0, 3},
               {4.7, 0, 2}};
  for (const Case& c : cases) {
    GearBed bed;
    bed.Set(kAutobrake, c.setting);
    bed.Lo();
    EXPECT_EQ(bed.Up(), c.up) << c.setting;
    EXPECT_EQ(bed.Down(), c.down) << c.setting;
  }
}

TEST(LandingGear, RtoSwitchesItselfOffAfterLiftOff) {
  GearBed bed;
  bed.Max();
  bed.Update(5);
  EXPECT_EQ(bed.Picture(kMaxOn), 1) << "RTO stays armed on the ground";
  EXPECT_EQ(bed.Get(kAutobrake), 0.0);
  // RTO was selected with the key on the ground, so the first update in the air moves the setting
  // from 0 to 1. The five updates after it show that this event is sent once.
  bed.Airborne();
  bed.Update();
  EXPECT_EQ(bed.Picture(kMaxOn), 0);
  EXPECT_EQ(bed.Get(kAutobrake), 1.0);
  EXPECT_EQ(bed.Up(), 1);
  bed.Update(5);
  EXPECT_EQ(bed.Up(), 1);
}

TEST(LandingGear, RtoFoundInFlightIsTakenAsMax) {
  GearBed bed;
  bed.Airborne();
  bed.Set(kGroundSpeed, 100);
  // No key was pressed here: the 0 is first met in flight, so it is not switched off as in the
  // test above but raised to MAX, five events from 0 to 5.
  bed.Set(kAutobrake, 0);
  bed.Update();
  EXPECT_EQ(bed.Up(), 5);
  EXPECT_EQ(bed.Get(kAutobrake), 5.0);
  EXPECT_EQ(bed.Picture(kMaxOn), 1);
}

TEST(LandingGear, LevelSelectedOnTheGroundIsNotDisarmedWhileTaxiing) {
  GearBed bed;
  // 3 m/s is below the 5 m/s switch-off limit, yet LO stays on, because the limit does not apply
  // to a level selected on the ground.
  bed.Set(kGroundSpeed, 3);
  bed.Set(kLeftBrake, 8000);
  bed.Lo();
  bed.Update(10);
  EXPECT_EQ(bed.Picture(kLoOn), 1);
  EXPECT_EQ(bed.Picture(kLoDecel), 1) << "braking above 1 m/s";
  EXPECT_EQ(bed.Down(), 0);
}

TEST(LandingGear, LevelSelectedInFlightSwitchesOffBelowFiveMetresPerSecond) {
  GearBed bed;
  bed.Airborne();
  bed.Set(kGroundSpeed, 70);
  // The key has to be pressed before touchdown: being selected in flight is what puts the level
  // under the 5 m/s rule.
  bed.Lo();
  bed.Set(kOnGround, 1);  // touchdown
  bed.Set(kLeftBrake, 8000);
  bed.Update();
  EXPECT_EQ(bed.Picture(kLoDecel), 1);
  bed.Set(kGroundSpeed, 5);
  bed.Update();
  EXPECT_EQ(bed.Picture(kLoOn), 1) << "5 m/s is not below 5";
  bed.Set(kGroundSpeed, 4.9);
  bed.Update();
  EXPECT_EQ(bed.Down(), 1);
  EXPECT_EQ(bed.Get(kAutobrake), 1.0);
  EXPECT_EQ(bed.Picture(kLoDecel), 1) << "lit for the update in which it switched off";
  // The next update draws the lamps from the new setting, off, and sends nothing more, so the
  // count stays at 1.
  bed.Update();
  EXPECT_EQ(bed.Picture(kLoOn), 0);
  EXPECT_EQ(bed.Picture(kLoDecel), 0);
  EXPECT_EQ(bed.Down(), 1);
}

TEST(LandingGear, DecelLampNeedsBrakeAboveFourThousandAndSpeedAboveOne) {
  struct Case {
    // Both limits are strict and both must be passed: brake 4000 at 2 m/s stays dark, and so does
    // brake 8000 at exactly 1 m/s.
    double brake, speed;
    int lit;
  } cases[] = {{4001, 2, 1}, {4000, 2, 0}, {8000, 1, 0}, {8000, 1.01, 1}};
  for (const Case& c : cases) {
    GearBed bed;
    bed.Med();
    bed.Set(kLeftBrake, c.brake);
    bed.Set(kGroundSpeed, c.speed);
    bed.Update();
    EXPECT_EQ(bed.Picture(kMedDecel), c.lit) << c.brake << " " << c.speed;
    EXPECT_EQ(bed.Picture(kLoDecel), 0) << "only the selected level's lamp";
    EXPECT_EQ(bed.Picture(kMaxDecel), 0);
  }
}

TEST(LandingGear, AutobrakeKeysWriteTheMemo) {
  GearBed bed;
  PlaceMemoDisplay(bed);
  bed.Update();
  EXPECT_EQ(bed.Memo(2), "") << "nothing written before the first key";
  struct Step {
    // The keys are member pointers so that one bed runs the steps in order. Each memo depends on
    // the step before: the second LO reads OFF only because the first had selected LO.
    void (GearBed::*key)();
    const char* memo;
  } steps[] = {{&GearBed::Lo, "AUTOBK LOW"}, {&GearBed::Lo, "AUTOBK OFF"}, {&GearBed::Med, "AUTOBK MED"},
               {&GearBed::Max, "AUTOBK RTO"}};
  for (const Step& s : steps) {
    (bed.*s.key)();
    bed.Update();
    EXPECT_EQ(bed.Memo(2), s.memo);
  }
  // No key is pressed before this update; the lift-off alone changes the memo. MAX is then pressed
  // in the air, so it reads MAX and not RTO.
  bed.Set(kGroundSpeed, 100);
  bed.Airborne();
  bed.Update();
  EXPECT_EQ(bed.Memo(2), "AUTOBK OFF") << "RTO off after lift-off";
  bed.Max();
  bed.Update();
  EXPECT_EQ(bed.Memo(2), "AUTOBK MAX");
}

TEST(LandingGear, KeysPlayTheButtonSound) {
  GearBed bed;
  PlaceSoundOwner(bed);
  bed.Lo();
  bed.Med();
  bed.Max();
  // The sound belongs to the press, not to the events: these three presses send five, one up for
  // LO, one up for MED and three down for RTO.
  EXPECT_EQ(bed.SoundCount("SND_BUTTON"), 3);
}

// ---- Gear Lever -------------------------------------------------------------------

TEST(GearLever, LeverShowsDownForAnyNonZeroHandle) {
  // 0.01 and -1.0 show that neither the size nor the sign of the handle value counts, only whether
  // it is zero.
  for (double handle : {0.0, 0.01, -1.0, 1.0}) {
    TestBed bed;
    bed.Place("Gear Lever");
    bed.Set(kGearHandle, handle);
    bed.Update();
    EXPECT_EQ(bed.View("Gear Lever", "lever").picture, handle != 0.0 ? 1 : 0) << handle;
  }
}

TEST(GearLever, ClickTogglesTheGearAndTheLegsTravel) {
  GearBed bed;
  bed.Place("Gear Lever");
  EXPECT_TRUE(bed.host.Click("Gear Lever", 20, 40));
  EXPECT_EQ(bed.EventCount(events::kGearToggle), 1);
  EXPECT_EQ(bed.Get(kGearHandle), 0.0);
  // The handle is already up while the legs are held down by the ground, so the two may disagree
  // until Airborne lets the legs travel.
  bed.Update(18);
  EXPECT_EQ(bed.Get(kGearLeft), 16383.0) << "on the ground the legs stay down";
  bed.Airborne();
  bed.Update(18 * 3);
  EXPECT_GT(bed.Get(kGearLeft), 0.0);
  EXPECT_LT(bed.Get(kGearLeft), 16383.0);
  EXPECT_EQ(bed.Picture(kLeftUnlocked), 1);
  EXPECT_EQ(bed.Picture(kLeftDown), 0);
  bed.Update(18 * 10);
  // The ends must be reached exactly, because the lamps compare with 0 and 16383: a leg left at
  // 16382.9 would keep its unlocked lamp lit.
  for (uint32_t leg : {kGearCentre, kGearLeft, kGearRight}) EXPECT_EQ(bed.Get(leg), 0.0) << "exactly up: " << leg;
  EXPECT_EQ(bed.Picture(kLeftUnlocked), 0);
  EXPECT_EQ(bed.View("Gear Lever", "lever").picture, 0);
  bed.host.Click("Gear Lever", 50, 90);
  bed.Update(18 * 12);
  for (uint32_t leg : {kGearCentre, kGearLeft, kGearRight}) EXPECT_EQ(bed.Get(leg), 16383.0) << "exactly down: " << leg;
  EXPECT_EQ(bed.Picture(kRightDown), 1);
  EXPECT_EQ(bed.Picture(kLeftUnlocked), 0);
}

// ---- Parking Brake ------------------------------------------------------------------

TEST(ParkingBrake, ClickTogglesBetweenReleasedAndSet) {
  TestBed bed;
  bed.Place("Parking Brake");
  bed.Update();
  EXPECT_EQ(bed.Get(kParkingBrake), 32767.0) << "set when parked";
  EXPECT_EQ(bed.View("Parking Brake", "handle").value, 32767.0);
  EXPECT_TRUE(bed.host.Click("Parking Brake", 20, 30));
  EXPECT_EQ(bed.Get(kParkingBrake), 0.0);
  bed.Update();
  EXPECT_EQ(bed.View("Parking Brake", "handle").value, 0.0);
  bed.host.Click("Parking Brake", 20, 30);
  EXPECT_EQ(bed.Get(kParkingBrake), 32767.0);
  EXPECT_FALSE(bed.host.Click("Parking Brake", 20, 5)) << "above the handle";
  EXPECT_FALSE(bed.host.Click("Parking Brake", 55, 30)) << "right of the handle";
  // About half of 32767. The handle passes the value on as it is rather than rounding it to
  // released or set.
  bed.Set(kParkingBrake, 16383);
  bed.Update();
  EXPECT_EQ(bed.View("Parking Brake", "handle").value, 16383.0) << "the host turns the needle halfway";
}

TEST(ParkingBrake, BackgroundsFollowThePanelLighting) {
  TestBed bed;
  // The panel lighting is switched on by the click on this gauge below, so it has to be placed as
  // well.
  bed.Place("Page Keys");
  for (const char* gauge : {"Parking Brake", "Gear Lever", "Landing Gear"}) bed.Place(gauge);
  bed.host.Click("Page Keys", 30, 30);
  bed.Update();
  for (const char* gauge : {"Parking Brake", "Gear Lever", "Landing Gear"}) {
    EXPECT_TRUE(bed.View(gauge, "background").element->flags & DRAW_LIT) << gauge;
  }
  EXPECT_FALSE(bed.View("Parking Brake", "handle").element->flags & DRAW_LIT);
  EXPECT_FALSE(bed.View("Gear Lever", "lever").element->flags & DRAW_LIT);
}
}  // namespace
